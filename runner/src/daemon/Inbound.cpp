#include "daemon/Inbound.h"

#include "dispatch/Undecodable.h"

#include <spdlog/spdlog.h>

namespace runner {

void Inbound::operator()(std::string_view text) const {
    auto decoded = protocol::decode(text);
    if (!decoded.message) {
        spdlog::warn("bad message from hub: {}", decoded.error);
        if (auto reply = dispatch::undecodable_reply(text, decoded.error)) outbox.emit(std::move(*reply));
        return;
    }
    if (std::holds_alternative<protocol::inbound::Unknown>(*decoded.message)) return;
    route(std::move(*decoded.message));
}

}  // namespace runner
