#pragma once
// An agent's sign-in, started or stopped by the factory. Nobody waits for an answer: the flow reports its
// own status as it goes.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <spdlog/spdlog.h>
#include <tuple>

namespace agent_login::routes {

namespace in = protocol::inbound;

void login(const dispatch::Shared& shared, in::AgentLogin m);

inline void log_login(const in::AgentLogin& m) {
    spdlog::info("the hub asked to {} {}'s sign-in", m.cancel ? "cancel" : "start", m.agent);
}

inline constexpr auto rows = std::tuple{
    protocol::Row<in::AgentLogin>{.handler = &login, .waits = protocol::Waits::nobody, .log = log_login},
};

}  // namespace agent_login::routes
