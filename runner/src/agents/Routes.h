#pragma once
// An agent's sign-in, started or cancelled by the factory. Not part of this build; it answers nothing, as
// its status comes from the sign-in flow.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <spdlog/spdlog.h>
#include <tuple>

namespace agents::routes {

namespace in = protocol::inbound;

inline void log_login(const in::AgentLogin& m) {
    spdlog::info("the hub asked to {} {}'s sign-in", m.cancel ? "cancel" : "start", m.agent);
}

inline constexpr auto rows = std::tuple{
    protocol::Row<in::AgentLogin>{.waits = protocol::Waits::nobody, .log = log_login},
};

}  // namespace agents::routes
