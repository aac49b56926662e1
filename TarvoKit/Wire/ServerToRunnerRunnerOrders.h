#pragma once

// The factory's orders to a runner itself: update, restart, sign an agent in, answer an agent's
// tool call, and finish a task's work.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/JSONValue.h>

#include <optional>
#include <string>

namespace Wire {

struct ServerToRunnerRunnerUpdate {
    // None means the latest release.
    std::optional<std::string> version{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerRunnerUpdate, (), (version))

// "runner.restart" carries nothing: other keys beside its "type" are ignored.
struct ServerToRunnerRunnerRestart {};
BOOST_DESCRIBE_STRUCT(ServerToRunnerRunnerRestart, (), ())

struct ServerToRunnerAgentLogin {
    std::string agent;
    // True cancels a sign-in of that agent under way; false starts one.
    bool cancel = false;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerAgentLogin, (), (agent, cancel))

// The answer to the runner's "mcp.request" with the same `reqId`.
struct ServerToRunnerMcpResponse {
    std::string reqId;
    // A JSON null reads as no result.
    std::optional<JSONValue> result{};
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerMcpResponse, (), (reqId, result, error))

// Commit and push a task's work; the runner answers "task.finished".
struct ServerToRunnerTaskFinish {
    std::string taskId;
    // The task's worktree folder.
    std::string cwd;
    std::string repoDir;
    std::string branch;
    std::optional<std::string> base{};
    std::string title;
    // Whether the runner may push with the machine's own git credentials when the factory's
    // GitHub App push is refused.
    bool fallback = false;
    std::optional<std::string> checks{};
    std::optional<std::string> checkLines{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskFinish, (), (taskId, cwd, repoDir, branch, base, title, fallback, checks, checkLines))

} // namespace Wire

// A missing "cancel" or "fallback" reads as false, as the runner reads it.
WIRE_DEFAULTS(Wire::ServerToRunnerAgentLogin, cancel)
WIRE_DEFAULTS(Wire::ServerToRunnerTaskFinish, fallback)

WIRE_CODING(Wire::ServerToRunnerRunnerUpdate)
WIRE_CODING(Wire::ServerToRunnerRunnerRestart)
WIRE_CODING(Wire::ServerToRunnerAgentLogin)
WIRE_CODING(Wire::ServerToRunnerMcpResponse)
WIRE_CODING(Wire::ServerToRunnerTaskFinish)
