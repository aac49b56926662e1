#pragma once
// The factory's reply to a tool call of the runner's tool server, which is not part of this build. It
// answers nothing: the runner asked.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace mcp::routes {

inline constexpr auto rows = std::tuple{
    protocol::Row<protocol::inbound::McpResponse>{.waits = protocol::Waits::nobody},
};

}  // namespace mcp::routes
