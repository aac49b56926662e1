#pragma once
// The factory's answers to the agents' tool calls, handed at once, in arrival order, to the call that
// waits for each. Nobody waits for a reply: the runner asked.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace mcp::routes {

void respond(const dispatch::Shared& shared, protocol::inbound::McpResponse m);

inline constexpr auto rows = std::tuple{
    protocol::Row<protocol::inbound::McpResponse>{.handler = &respond, .waits = protocol::Waits::nobody},
};

}  // namespace mcp::routes
