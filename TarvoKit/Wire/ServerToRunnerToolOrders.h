#pragma once

// The factory's orders to a runner's tools: the sessions whose screens to photograph, an HTTP request
// to relay to a web app on the runner's machine, and a task's proof run. The runner alone reads them;
// the kit knows their kinds as unknown ones.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/TaskStart.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Wire {

// One session of a "thumbs.watch" and how much of its screen to send.
struct ServerToRunnerThumbWatch {
    std::string id;
    std::uint16_t lines = 14;
    // Whether the rows reach back into the scrollback.
    bool history = false;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerThumbWatch, (), (id, lines, history))

// "thumbs.watch": the sessions to photograph, all others no longer; those in `fresh` are sent again
// though their screen did not change.
struct ServerToRunnerThumbsWatch {
    std::vector<ServerToRunnerThumbWatch> sessions;
    std::vector<std::string> fresh;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerThumbsWatch, (), (sessions, fresh))

// The head of an "http.request": a head without `end` carries the whole request.
struct ServerToRunnerHttpRequest {
    std::string reqId;
    std::uint16_t port = 0;
    std::string method;
    std::string path;
    // Name and value, in the browser's order; a name may repeat.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string origin;
    std::optional<std::string> host{};
    std::optional<std::string> localDomain{};
    std::optional<std::string> base{};
    // The body, base64, when it came with the head.
    std::optional<std::string> body{};
    bool end = true;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerHttpRequest, (),
    (reqId, port, method, path, headers, origin, host, localDomain, base, body, end))

// Prove a task's work in its worktree; the runner answers "task.proved".
struct ServerToRunnerTaskProve {
    std::string taskId;
    std::string cwd;
    std::optional<std::string> base{};
    std::vector<TaskProject> projects;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskProve, (), (taskId, cwd, base, projects))

} // namespace Wire

WIRE_DEFAULTS(Wire::ServerToRunnerThumbWatch, lines, history)
WIRE_DEFAULTS(Wire::ServerToRunnerThumbsWatch, sessions, fresh)
WIRE_DEFAULTS(Wire::ServerToRunnerHttpRequest, headers, end)
WIRE_DEFAULTS(Wire::ServerToRunnerTaskProve, projects)

// The runner names sessions by UUID and watches none whose id is not one.
WIRE_STRICT_UUID(Wire::ServerToRunnerThumbWatch, id)
WIRE_STRICT_UUID(Wire::ServerToRunnerThumbsWatch, fresh)

WIRE_CODING(Wire::ServerToRunnerThumbWatch)
WIRE_CODING(Wire::ServerToRunnerThumbsWatch)
WIRE_CODING(Wire::ServerToRunnerHttpRequest)
WIRE_CODING(Wire::ServerToRunnerTaskProve)
