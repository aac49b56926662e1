#include "protocol/Outbound.h"

#include "overloaded.h"

#include <fmt/format.h>

namespace protocol {

namespace {

std::string too_big(std::size_t size) {
    return fmt::format("The answer was too big to send ({:.1f} MB).", static_cast<double>(size) / 1048576.0);
}

}  // namespace

std::string_view Outbound::type() const {
    return std::visit(Overloaded{
                          [](const wire::RunnerMessage& message) {
                              return std::visit([](const auto& m) { return std::string_view(m.type); }, message);
                          },
                          [](const auto& own) { return std::string_view(own.type); },
                      },
                      kind);
}

void Outbound::write(std::string& out) const { wire::write(out, kind); }

std::string Outbound::to_text() const {
    std::string out;
    out.reserve(128);
    write(out);
    return out;
}

boost::json::value Outbound::to_json() const { return wire::tree(kind); }

std::optional<Outbound> Outbound::oversized(const Outbound& message, std::size_t size) {
    const std::string error = too_big(size);
    using namespace outbound;
    return std::visit(
        Overloaded{
            [&](const FsListing& m) -> std::optional<Outbound> {
                return FsListing{m.reqId, m.path, {}, false, std::nullopt, error};
            },
            [&](const SessionCaptured& m) -> std::optional<Outbound> { return SessionCaptured{m.reqId, "", error}; },
            [&](const TaskImagesFetched& m) -> std::optional<Outbound> {
                return TaskImagesFetched{m.reqId, {}, error};
            },
            [&](const FolderResult& m) -> std::optional<Outbound> { return FolderResult{m.reqId, Failure{error}}; },
            [&](const FileInfo& m) -> std::optional<Outbound> {
                media::Stat stat;
                stat.error = error;
                return FileInfo{m.reqId, stat};
            },
            [&](const FileChunk& m) -> std::optional<Outbound> { return FileChunk{m.reqId, Failure{error}}; },
            [&](const HttpResponse& m) -> std::optional<Outbound> { return HttpError{m.reqId, 502, error}; },
            [&](const HttpResponseBody& m) -> std::optional<Outbound> { return HttpError{m.reqId, 502, error}; },
            [&](const WorktreeError& m) -> std::optional<Outbound> {
                return WorktreeError{m.path, error, m.session};
            },
            [&](const TaskFinished& m) -> std::optional<Outbound> {
                TaskFinished reply;
                reply.taskId = m.taskId;
                reply.branch = m.branch;
                reply.base = m.base;
                reply.message = error;
                return reply;
            },
            [&](const TaskProved& m) -> std::optional<Outbound> {
                TaskProved reply;
                reply.taskId = m.taskId;
                reply.head = m.head;
                reply.error = error;
                return reply;
            },
            [&](const TaskMerged& m) -> std::optional<Outbound> {
                return TaskMerged{m.taskId, false, std::nullopt, error, m.branch};
            },
            [&](const TaskCleaned& m) -> std::optional<Outbound> {
                return TaskCleaned{m.taskId, false, m.branchDeleted, error};
            },
            [&](const DraftDone& m) -> std::optional<Outbound> { return DraftDone{m.id, std::nullopt, error}; },
            [&](const wire::RunnerMessage& shared) -> std::optional<Outbound> {
                return std::visit(
                    Overloaded{
                        [&](const wire::message::TaskDiff& m) -> std::optional<Outbound> {
                            wire::message::TaskDiff reply;
                            reply.taskId = m.taskId;
                            reply.message = error;
                            return Outbound(wire::RunnerMessage(std::move(reply)));
                        },
                        [&](const wire::message::TaskMergeCheck& m) -> std::optional<Outbound> {
                            wire::message::TaskMergeCheck reply;
                            reply.taskId = m.taskId;
                            reply.message = error;
                            return Outbound(wire::RunnerMessage(std::move(reply)));
                        },
                        [&](const wire::message::SessionOpened& m) -> std::optional<Outbound> {
                            return SessionError{m.session.id, error};
                        },
                        [&](const SessionError& m) -> std::optional<Outbound> { return SessionError{m.id, error}; },
                        [&](const TaskChecksProved& m) -> std::optional<Outbound> {
                            return TaskChecksProved{m.taskId, m.jobId, m.head, false, {}, error};
                        },
                        [&](const TaskHandedOff& m) -> std::optional<Outbound> {
                            return TaskHandedOff{m.taskId, false, std::nullopt, std::nullopt, error};
                        },
                        [](const auto&) -> std::optional<Outbound> { return std::nullopt; },
                    },
                    shared);
            },
            [](const auto&) -> std::optional<Outbound> { return std::nullopt; },
        },
        message.kind);
}

bool Outbound::stale_offline() const {
    using namespace outbound;
    return std::visit(
        Overloaded{
            [](const Thumb&) { return true; },
            [](const Repos&) { return true; },
            [](const Git&) { return true; },
            [](const Ports&) { return true; },
            [](const Worktrees&) { return true; },
            [](const Usage&) { return true; },
            [](const wire::RunnerMessage& shared) {
                return std::visit(Overloaded{
                                      [](const wire::message::Hello&) { return true; },
                                      [](const wire::message::Capabilities&) { return true; },
                                      [](const wire::message::HealthReport&) { return true; },
                                      [](const wire::message::SessionActivity&) { return true; },
                                      [](const wire::message::SessionEvents&) { return true; },
                                      [](const wire::message::SessionCostReport&) { return true; },
                                      [](const auto&) { return false; },
                                  },
                                  shared);
            },
            [](const auto&) { return false; },
        },
        kind);
}

}  // namespace protocol
