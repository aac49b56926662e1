#pragma once

// What a runner reports about itself rather than about a task: its self-update, an agent's
// sign-in, the agents' usage, a session's cost, and an agent's tool call for the factory to answer.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Usage.h>

#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct RunnerMessageUpdateStatus {
    // Free text: a runner's words ("up_to_date", "updating", ...) are not those of RunnerUpdateState.
    std::string state;
    std::optional<std::string> version{};
    std::optional<std::string> message{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageUpdateStatus, (), (state, version, message))

struct RunnerMessageAgentLoginStatus {
    AgentLoginStatus status;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageAgentLoginStatus, (), (status))

struct RunnerMessageUsage {
    std::vector<AgentUsage> agents;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageUsage, (), (agents))

struct RunnerMessageSessionCost {
    SessionCost cost;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSessionCost, (), (cost))

// The factory's "mcp.response" carries `reqId` back.
struct RunnerMessageMcpRequest {
    std::string reqId;
    std::string session;
    std::string tool;
    // Any JSON value; null is a value here, not a missing key.
    JSONValue args;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageMcpRequest, (), (reqId, session, tool, args))

} // namespace Wire

WIRE_DEFAULTS(Wire::RunnerMessageUsage, agents)

WIRE_CODING(Wire::RunnerMessageUpdateStatus)
WIRE_CODING(Wire::RunnerMessageAgentLoginStatus)
WIRE_CODING(Wire::RunnerMessageUsage)
WIRE_CODING(Wire::RunnerMessageSessionCost)
WIRE_CODING(Wire::RunnerMessageMcpRequest)
