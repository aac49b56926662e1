#pragma once

// The factory's orders about agent sessions on a runner: open, resize, end, follow the event
// stream, send input and replay the terminal. Each names the session by its id.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/SessionEvents.h>
#include <TarvoKit/Wire/TaskStart.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ServerToRunnerSessionOpen {
    std::string id;
    // The agent command line to start, by name.
    std::string agent;
    std::string cwd;
    std::optional<std::string> prompt{};
    std::uint16_t cols = 0;
    std::uint16_t rows = 0;
    std::optional<WorktreeSpec> worktree{};
    std::optional<TaskStart> task{};
    std::optional<std::string> model{};
    std::optional<Unattended> unattended{};
    // Image files the agent starts with.
    std::vector<std::string> images{};
    // Continue the agent's earlier conversation instead of starting a new one.
    bool resume = false;
    // Absent and empty differ.
    std::optional<std::vector<McpConnector>> connectors{};
    std::optional<ResumeFrom> resumeFrom{};
    // The task the session works for; the runner takes it from `task` instead.
    std::optional<std::string> taskId{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerSessionOpen, (),
    (id, agent, cwd, prompt, cols, rows, worktree, task, model, unattended, images, resume, connectors, resumeFrom, taskId))

struct ServerToRunnerSessionResize {
    std::string id;
    std::uint16_t cols = 0;
    std::uint16_t rows = 0;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerSessionResize, (), (id, cols, rows))

struct ServerToRunnerSessionKill {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerSessionKill, (), (id))

// Starts, continues or stops following a session's events; batches arrive as "session.events".
struct ServerToRunnerSessionEventsSubscribe {
    std::string id;
    // The sequence number from which events are wanted, counted in `epoch`.
    std::optional<std::uint64_t> since{};
    std::optional<std::string> epoch{};
    std::optional<std::uint32_t> limit{};
    // True ends this subscription.
    std::optional<bool> stop{};
    // Repeated by the batches that answer this order.
    std::optional<std::string> nonce{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerSessionEventsSubscribe, (), (id, since, epoch, limit, stop, nonce))

struct ServerToRunnerSessionInput {
    std::string id;
    SessionInput input;
    // Who sent the input.
    std::optional<std::string> by{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerSessionInput, (), (id, input, by))

// The answer is a runner "session.replay" carrying the same nonce.
struct ServerToRunnerSessionReplay {
    std::string id;
    std::string nonce;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerSessionReplay, (), (id, nonce))

} // namespace Wire

// The runner reads the resume point under its own snake_case key.
WIRE_KEYS(Wire::ServerToRunnerSessionOpen, (resumeFrom, "resume_from"))

// A missing "resume" reads as false, as the runner reads it.
WIRE_DEFAULTS(Wire::ServerToRunnerSessionOpen, resume, images)
WIRE_OMIT_EMPTY(Wire::ServerToRunnerSessionOpen, images)
// The runner does not know "taskId".
WIRE_STRICT_UNREAD(Wire::ServerToRunnerSessionOpen, taskId)

// The runner names sessions by UUID and acts on no order whose session id is not one.
WIRE_STRICT_UUID(Wire::ServerToRunnerSessionOpen, id)
WIRE_STRICT_UUID(Wire::ServerToRunnerSessionResize, id)
WIRE_STRICT_UUID(Wire::ServerToRunnerSessionKill, id)
WIRE_STRICT_UUID(Wire::ServerToRunnerSessionEventsSubscribe, id)
WIRE_STRICT_UUID(Wire::ServerToRunnerSessionInput, id)
WIRE_STRICT_UUID(Wire::ServerToRunnerSessionReplay, id)

WIRE_CODING(Wire::ServerToRunnerSessionOpen)
WIRE_CODING(Wire::ServerToRunnerSessionResize)
WIRE_CODING(Wire::ServerToRunnerSessionKill)
WIRE_CODING(Wire::ServerToRunnerSessionEventsSubscribe)
WIRE_CODING(Wire::ServerToRunnerSessionInput)
WIRE_CODING(Wire::ServerToRunnerSessionReplay)
