#pragma once

// An agent session on an enrolled machine: who runs in it and for which task, what the agent is
// doing now, who it is shared with, and how it ended. A session is named by its machine's id
// together with its own `id`; none of these records carries the machine id.

#include <TarvoKit/Wire/PermissionPrompt.h>
#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct SessionInfo {
    std::string id;
    // The agent command line, such as "claude" or "codex".
    std::string agent;
    std::string cwd;
    std::optional<std::uint32_t> pid;
    std::uint64_t startedAt = 0;
    std::optional<std::string> taskId;
    // True when the session continues an earlier conversation of the agent.
    std::optional<bool> resumed;
};
BOOST_DESCRIBE_STRUCT(SessionInfo, (), (id, agent, cwd, pid, startedAt, taskId, resumed))

struct Activity {
    AgentState state = AgentState::working;
    std::optional<std::string> message;
    std::optional<std::string> step;
    std::optional<std::string> summary;
    // Free-form details of what the agent waits on; a pending tool permission sits under "permission".
    std::optional<JSONValue> question;
    std::uint64_t at = 0;

    // The tool permission the agent waits on, read afresh from `question` while `state` is "waiting".
    std::optional<PermissionPrompt> permission() const;
};
BOOST_DESCRIBE_STRUCT(Activity, (), (state, message, step, summary, question, at))

struct SessionShare {
    std::string login;
    // False: the member may only watch.
    bool canType = false;
    std::string by;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(SessionShare, (), (login, canType, by, at))

// One entry of a request to share a session.
struct ShareGrant {
    std::string login;
    bool canType = false;
};
BOOST_DESCRIBE_STRUCT(ShareGrant, (), (login, canType))

struct LiveSession {
    SessionInfo session;
    std::optional<Activity> activity;
    // Absent and empty differ: absent is written as no key at all.
    std::optional<std::vector<SessionShare>> shares;
};
BOOST_DESCRIBE_STRUCT(LiveSession, (), (session, activity, shares))

struct SessionEnd {
    std::string id;
    EndCause cause = EndCause::unknown;
    std::optional<std::int32_t> code;
    std::optional<std::string> signal;
    std::optional<std::string> detail;
    std::uint64_t at = 0;
    // The last lines the session printed.
    std::vector<std::string> lastOutput;
    // Who ended the session; read when `cause` is "killed".
    std::optional<std::string> by;
};
BOOST_DESCRIBE_STRUCT(SessionEnd, (), (id, cause, code, signal, detail, at, lastOutput, by))

} // namespace Wire

WIRE_DEFAULTS(Wire::SessionEnd, lastOutput)

WIRE_CODING(Wire::SessionInfo)
WIRE_CODING(Wire::Activity)
WIRE_CODING(Wire::SessionShare)
WIRE_CODING(Wire::ShareGrant)
WIRE_CODING(Wire::LiveSession)
WIRE_CODING(Wire::SessionEnd)
