#pragma once

// What a runner tells the factory about itself and its agent sessions: its greeting, its machine
// (capabilities, health) and each session's opening, failure, end, activity, events and replay.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/SessionEvents.h>
#include <TarvoKit/Wire/Sessions.h>
#include <TarvoKit/Wire/Usage.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// Sent first on every connection.
struct RunnerMessageHello {
    // The name the runner enrolled with.
    std::string runnerId;
    std::string hostname;
    std::string os;
    std::string arch;
    std::string version;
    std::vector<LiveSession> sessions;
    // Ends the runner still holds, such as those that happened while it was not connected.
    std::vector<SessionEnd> ended;
    std::optional<std::vector<std::string>> capabilities{};
    // The name of the runner's tmux server (`run --tmux-socket`), which a person needs to attach to
    // its sessions from a shell; a factory that does not know the key passes over it.
    std::optional<std::string> tmuxSocket{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageHello, (),
    (runnerId, hostname, os, arch, version, sessions, ended, capabilities, tmuxSocket))

struct RunnerMessageCapabilities {
    std::vector<std::string> capabilities;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageCapabilities, (), (capabilities))

struct RunnerMessageHealth {
    Health health;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageHealth, (), (health))

struct RunnerMessageSessionOpened {
    SessionInfo session;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSessionOpened, (), (session))

// A session order failed.
struct RunnerMessageSessionError {
    std::string id;
    std::string message;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSessionError, (), (id, message))

struct RunnerMessageSessionEnded {
    SessionEnd end;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSessionEnded, (), (end))

struct RunnerMessageSessionActivity {
    std::string id;
    Activity activity;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSessionActivity, (), (id, activity))

// A batch of one session's events, in stream order.
struct RunnerMessageSessionEvents {
    std::string id;
    std::vector<SessionEvent> events;
    // True when the batch answers a subscription with past events.
    bool backfill = false;
    std::uint64_t nextSeq = 0;
    // The stream's identity: a new epoch means everything held of the session's events is stale.
    std::string epoch;
    // The nonce of the subscription this batch answers.
    std::optional<std::string> nonce{};
    std::optional<SessionEventCursor> cursor{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSessionEvents, (), (id, events, backfill, nextSeq, epoch, nonce, cursor))

struct RunnerMessageSessionReplay {
    std::string id;
    std::string nonce;
    // The session's terminal content.
    std::string data;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSessionReplay, (), (id, nonce, data))

} // namespace Wire

WIRE_DEFAULTS(Wire::RunnerMessageHello, sessions, ended)
WIRE_DEFAULTS(Wire::RunnerMessageCapabilities, capabilities)
WIRE_DEFAULTS(Wire::RunnerMessageSessionEvents, events)
WIRE_STRICT_UUID(Wire::RunnerMessageSessionEvents, id)

WIRE_CODING(Wire::RunnerMessageHello)
WIRE_CODING(Wire::RunnerMessageCapabilities)
WIRE_CODING(Wire::RunnerMessageHealth)
WIRE_CODING(Wire::RunnerMessageSessionOpened)
WIRE_CODING(Wire::RunnerMessageSessionError)
WIRE_CODING(Wire::RunnerMessageSessionEnded)
WIRE_CODING(Wire::RunnerMessageSessionActivity)
WIRE_CODING(Wire::RunnerMessageSessionEvents)
WIRE_CODING(Wire::RunnerMessageSessionReplay)
