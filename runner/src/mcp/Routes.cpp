#include "mcp/Routes.h"

#include "mcp/Relay.h"

namespace mcp::routes {

void respond(const Needs& shared, protocol::inbound::McpResponse m) {
    std::optional<boost::json::value> result;
    if (m.result) {
        boost::json::value converted;
        // A number JSON cannot hold stands for nothing.
        result = m.result->toJson(converted) ? std::move(converted) : boost::json::value(nullptr);
    }
    shared.tool_calls->resolve(m.reqId, std::move(result), std::move(m.error));
}

}  // namespace mcp::routes
