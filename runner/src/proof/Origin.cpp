#include "proof/Origin.h"

#include <mutex>

namespace proof {

namespace {

std::mutex& guard() {
    static std::mutex lock;
    return lock;
}

std::optional<Origin>& held() {
    static std::optional<Origin> value;
    return value;
}

}  // namespace

void configure(Origin origin) {
    std::lock_guard lock(guard());
    if (!held()) held() = std::move(origin);
}

std::optional<Origin> origin() {
    std::lock_guard lock(guard());
    return held();
}

}  // namespace proof
