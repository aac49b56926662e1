#include "usage/Routes.h"

#include "dispatch/Handle.h"

namespace usage::routes {

void configure(const dispatch::Shared& shared, in::UsageConfig m) {
    shared.usage->claude_check.store(m.claudeCheck, std::memory_order_release);
}

}  // namespace usage::routes
