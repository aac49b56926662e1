#pragma once
// Records about the runner's agent sessions: what a session is, what its agent does, how it ended and
// what it cost.
#include "wire/Record.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wire {

struct SessionInfo {
    Uuid id;
    std::string agent;
    std::string cwd;
    std::optional<std::uint32_t> pid;
    std::uint64_t startedAt = 0;
    std::optional<std::string> taskId;
    bool resumed = false;  // only ever written as true

    static constexpr std::string_view omit_empty[] = {"resumed"};
};
BOOST_DESCRIBE_STRUCT(SessionInfo, (), (id, agent, cwd, pid, startedAt, taskId, resumed))

enum class AgentState { working, waiting, done, idle, other };
BOOST_DESCRIBE_ENUM(AgentState, working, waiting, done, idle, other)

struct Activity {
    AgentState state = AgentState::working;
    std::optional<std::string> message;
    std::optional<std::string> step;
    std::optional<std::string> summary;
    std::optional<boost::json::value> question;
    std::uint64_t at = 0;

    // The time of a new activity: the clock in milliseconds, but always above the time of every activity
    // made before in this process, whichever session it belongs to.
    static std::uint64_t next_at();
    // The same, with the clock read as `now`.
    static std::uint64_t next_at(std::uint64_t now);
};
BOOST_DESCRIBE_STRUCT(Activity, (), (state, message, step, summary, question, at))

struct SessionShare {
    std::string login;
    bool canType = false;
    std::string by;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(SessionShare, (), (login, canType, by, at))

struct LiveSession {
    SessionInfo session;
    std::optional<Activity> activity;
    std::optional<std::vector<SessionShare>> shares;
};
BOOST_DESCRIBE_STRUCT(LiveSession, (), (session, activity, shares))

enum class EndCause {
    exited,
    killed,
    signaled,
    outOfMemory,
    machineSlept,
    tmuxLost,
    runnerUpdated,
    authExpired,
    usageLimit,
    unknown
};
BOOST_DESCRIBE_ENUM(EndCause, exited, killed, signaled, outOfMemory, machineSlept, tmuxLost, runnerUpdated,
                    authExpired, usageLimit, unknown)

// The cause as log lines name it: the word with a capital first letter ("OutOfMemory").
std::string log_name(EndCause cause);

struct SessionEnd {
    Uuid id;
    EndCause cause = EndCause::unknown;
    std::optional<std::int32_t> code;
    std::optional<std::string> signal;
    std::optional<std::string> detail;
    std::uint64_t at = 0;
    std::vector<std::string> lastOutput;
    std::optional<std::string> by;
};
BOOST_DESCRIBE_STRUCT(SessionEnd, (), (id, cause, code, signal, detail, at, lastOutput, by))

struct SessionCost {
    Uuid session;
    std::string agent;
    std::optional<std::string> model;
    std::optional<double> costUsd;
    std::uint64_t inputTokens = 0;
    std::uint64_t outputTokens = 0;
    std::uint64_t cacheReadTokens = 0;
    std::uint64_t cacheWriteTokens = 0;
    std::optional<std::uint64_t> durationMs;
    std::uint64_t observedAt = 0;
};
BOOST_DESCRIBE_STRUCT(SessionCost, (), (session, agent, model, costUsd, inputTokens, outputTokens, cacheReadTokens,
                                        cacheWriteTokens, durationMs, observedAt))

}  // namespace wire
