#pragma once

// What a runner reports about itself rather than about a task: its self-update, an agent's
// sign-in, the agents' usage, a session's cost, and an agent's tool call for the factory to answer.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Usage.h>

#include <cstdint>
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

// The account an agent is signed in with, as the runner's usage reporter writes it: an account reference
// with the account's e-mail, which readers keeping an UsageAccountRef pass over.
struct RunnerUsageAccount {
    std::optional<std::string> id{};
    std::optional<std::string> email{};
    std::optional<std::string> name{};
};
BOOST_DESCRIBE_STRUCT(RunnerUsageAccount, (), (id, email, name))

// One agent's reading as the runner's usage reporter writes it: the keys of AgentUsage, in its order, with
// the account's e-mail.
struct RunnerAgentUsage {
    std::string agent;
    std::vector<UsageReading> windows;
    std::optional<std::string> plan{};
    std::uint64_t observedAt = 0;
    // "usage-command", "statusline", "app-server" or "session-file".
    std::string source;
    std::optional<std::uint32_t> resetCredits{};
    std::optional<RunnerUsageAccount> account{};
};
BOOST_DESCRIBE_STRUCT(RunnerAgentUsage, (), (agent, windows, plan, observedAt, source, resetCredits, account))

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
WIRE_DEFAULTS(Wire::RunnerAgentUsage, windows)

WIRE_CODING(Wire::RunnerMessageUpdateStatus)
WIRE_CODING(Wire::RunnerMessageAgentLoginStatus)
WIRE_CODING(Wire::RunnerMessageUsage)
WIRE_CODING(Wire::RunnerUsageAccount)
WIRE_CODING(Wire::RunnerAgentUsage)
WIRE_CODING(Wire::RunnerMessageSessionCost)
WIRE_CODING(Wire::RunnerMessageMcpRequest)
