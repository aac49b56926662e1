#pragma once

// Payloads of the server messages about live agent sessions and of the replies to the app: toasts,
// statistics, day reports, check logs and errors.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/SessionEvents.h>
#include <TarvoKit/Wire/Statistics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// The same fields and coding as an ended session of the snapshot.
using ServerToClientSessionEnded = EndedSession;

// A batch of one session's events; `nextSeq` follows the batch's last event in stream `epoch`.
struct ServerToClientSessionEvents {
    std::string machine;
    std::string id;
    std::vector<SessionEvent> events;
    // True for events the session already had, sent in answer to a subscription.
    bool backfill = false;
    std::uint64_t nextSeq = 0;
    std::string epoch;
};
BOOST_DESCRIBE_STRUCT(ServerToClientSessionEvents, (), (machine, id, events, backfill, nextSeq, epoch))

struct ServerToClientToast {
    std::string text;
    std::optional<std::string> taskId;
};
BOOST_DESCRIBE_STRUCT(ServerToClientToast, (), (text, taskId))

struct ServerToClientStats {
    StatsSummary summary;
};
BOOST_DESCRIBE_STRUCT(ServerToClientStats, (), (summary))

struct ServerToClientReport {
    DayReport report;
};
BOOST_DESCRIBE_STRUCT(ServerToClientReport, (), (report))

// The log of check `check` of task `id`; `truncated` when `text` is only part of it.
struct ServerToClientCheckLog {
    std::string id;
    std::string check;
    std::optional<std::string> url;
    std::string text;
    bool truncated = false;
    std::optional<std::string> failedStep;
};
BOOST_DESCRIBE_STRUCT(ServerToClientCheckLog, (), (id, check, url, text, truncated, failedStep))

// `requestId` names the failed request: "task.get:", "events:", "checkLog:", "goal.save:" or
// "doc.create:" and the request's key.
struct ServerToClientError {
    std::string message;
    std::optional<std::string> requestId;
};
BOOST_DESCRIBE_STRUCT(ServerToClientError, (), (message, requestId))

} // namespace Wire

WIRE_DEFAULTS(Wire::ServerToClientSessionEvents, events)

WIRE_CODING(Wire::ServerToClientSessionEvents)
WIRE_CODING(Wire::ServerToClientToast)
WIRE_CODING(Wire::ServerToClientStats)
WIRE_CODING(Wire::ServerToClientReport)
WIRE_CODING(Wire::ServerToClientCheckLog)
WIRE_CODING(Wire::ServerToClientError)
