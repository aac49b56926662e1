#pragma once
// The answers of kinds whose modules are not part of this build: each gets its own error reply (none for
// kinds that answer nothing), so the factory is never left waiting on a request.
#include "dispatch/Handlers.h"

#include <fmt/format.h>

namespace dispatch {

namespace unavailable_replies {

namespace out = protocol::outbound;
namespace msg = wire::message;
using Reply = std::optional<protocol::Outbound>;

inline std::string text(std::string_view type) { return fmt::format("{} isn't available in this build yet.", type); }

inline Reply reply(const in::RunnerUpdate& m) {
    return out::UpdateStatus{protocol::UpdateState::failed, m.version, text(m.type)};
}
inline Reply reply(const in::PortShare& m) { return out::PortError{m.port, text(m.type)}; }
inline Reply reply(const in::PortUnshare& m) { return out::PortError{m.port, text(m.type)}; }
inline Reply reply(const in::WorktreeRemove& m) { return out::WorktreeError{m.path, text(m.type), m.session}; }
inline Reply reply(const in::HttpRequest& m) { return out::HttpError{m.reqId, 501, text(m.type)}; }
inline Reply reply(const in::HttpRequestBody& m) { return out::HttpError{m.reqId, 501, text(m.type)}; }
inline Reply reply(const in::TaskFinish& m) {
    out::TaskFinished answer;
    answer.taskId = m.taskId;
    answer.branch = m.branch;
    answer.base = m.base;
    answer.message = text(m.type);
    return answer;
}
inline Reply reply(const in::TaskHandoff& m) {
    out::TaskHandedOff answer;
    answer.taskId = m.taskId;
    answer.message = text(m.type);
    return answer;
}
inline Reply reply(const in::TaskProve& m) {
    out::TaskProved answer;
    answer.taskId = m.taskId;
    answer.error = text(m.type);
    return answer;
}
inline Reply reply(const in::TaskProveChecks& m) {
    return out::TaskChecksProved{m.taskId, m.jobId, m.head, false, {}, text(m.type)};
}
inline Reply reply(const in::DraftRun& m) { return out::DraftDone{m.id, std::nullopt, text(m.type)}; }
inline Reply reply(const in::TaskCleanup& m) { return out::TaskCleaned{m.taskId, false, false, text(m.type)}; }
inline Reply reply(const in::TaskImages& m) {
    out::TaskImagesFetched answer;
    answer.reqId = m.reqId;
    for (const auto& file : m.files) answer.got.push_back({file, std::nullopt, text(m.type)});
    answer.error = text(m.type);
    return answer;
}
inline Reply reply(const in::TaskDiff& m) {
    msg::TaskDiff answer;
    answer.taskId = m.taskId;
    answer.message = text(m.type);
    return wire::RunnerMessage(std::move(answer));
}
inline Reply reply(const in::TaskMergeCheck& m) {
    msg::TaskMergeCheck answer;
    answer.taskId = m.taskId;
    answer.message = text(m.type);
    return wire::RunnerMessage(std::move(answer));
}
inline Reply reply(const in::TaskMerge& m) {
    out::TaskMerged answer;
    answer.taskId = m.taskId;
    answer.message = text(m.type);
    answer.branch = m.branch;
    return answer;
}
// Kinds that answer nothing: resize, MCP and token replies, proxy credits, draft cancel, sign-in (its status
// comes from the sign-in flow), usage refresh and the thumbnail watch.
inline Reply reply(const auto&) { return std::nullopt; }

}  // namespace unavailable_replies

template <class Kind>
void route(const Shared& shared, Kind message) {
    log_unavailable(Kind::type);
    if (auto answer = unavailable_replies::reply(message)) shared.sessions.emit(std::move(*answer));
}

}  // namespace dispatch
