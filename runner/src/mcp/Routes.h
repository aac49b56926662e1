#pragma once
// The factory's answers to the agents' tool calls, handed at once, in arrival order, to the call that
// waits for each. Nobody waits for a reply: the runner asked.
#include "mcp/Relay.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <tuple>

namespace mcp::routes {

// What the mcp handlers are given.
struct Needs {
    std::shared_ptr<mcp::Relay> tool_calls;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (tool_calls))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

void respond(const Needs& shared, protocol::inbound::McpResponse m);

inline constexpr auto rows = std::tuple{
    Row<protocol::inbound::McpResponse>{.handler = &respond, .waits = protocol::Waits::nobody},
};

}  // namespace mcp::routes
