#include "protocol/Outbound.h"
#include "wire/Read.h"

namespace protocol {

namespace {

// The string value of a top-level key of the frame, when it is there exactly as a string.
std::optional<std::string> text_of(const wire::Node& frame, std::string_view key) {
    std::optional<std::string> found;
    for (const auto& [name, value] : frame.members) {
        if (name != key) continue;
        if (found || !value.is(wire::Node::Kind::String)) return std::nullopt;
        found = value.string;
    }
    return found;
}

}  // namespace

std::optional<Outbound> undecodable_reply(std::string_view text, const std::string& error) {
    const auto parsed = wire::parse(text);
    if (!parsed.node || !parsed.node->is(wire::Node::Kind::Object)) return std::nullopt;
    const wire::Node& frame = *parsed.node;
    const auto kind = text_of(frame, "type");
    if (!kind) return std::nullopt;
    const std::string message = "The runner couldn't read this request: " + error;
    const auto req_id = text_of(frame, "reqId");
    const auto task_id = text_of(frame, "taskId");
    using namespace outbound;

    if (kind->starts_with("session.")) {
        const auto id = text_of(frame, "id");
        const auto uuid = id ? wire::Uuid::parse(*id) : std::nullopt;
        if (!uuid) return std::nullopt;
        return SessionError{*uuid, message};
    }
    if (req_id) {
        if (*kind == "fs.list" || *kind == "fs.mkdir")
            return FsListing{*req_id, text_of(frame, "path").value_or(""), {}, false, std::nullopt, message};
        if (kind->starts_with("folder.")) return FolderResult{*req_id, Failure{message}};
        if (*kind == "file.stat") {
            media::Stat stat;
            stat.error = message;
            return FileInfo{*req_id, stat};
        }
        if (*kind == "file.read") return FileChunk{*req_id, Failure{message}};
        if (*kind == "task.images") return TaskImagesFetched{*req_id, {}, message};
        if (*kind == "http.request" || *kind == "http.request.body") return HttpError{*req_id, 400, message};
    }
    if (*kind == "worktree.remove") {
        const auto path = text_of(frame, "path");
        if (!path) return std::nullopt;
        return WorktreeError{*path, message, text_of(frame, "session")};
    }
    if (*kind == "draft.run") {
        const auto id = text_of(frame, "id");
        if (!id) return std::nullopt;
        return DraftDone{*id, std::nullopt, message};
    }
    if (!task_id) return std::nullopt;
    if (*kind == "task.finish") {
        TaskFinished reply;
        reply.taskId = *task_id;
        reply.branch = text_of(frame, "branch").value_or("");
        reply.base = text_of(frame, "base");
        reply.message = message;
        return reply;
    }
    if (*kind == "task.handoff") return TaskHandedOff{*task_id, false, std::nullopt, std::nullopt, message};
    if (*kind == "task.merge") return TaskMerged{*task_id, false, std::nullopt, message, text_of(frame, "branch")};
    if (*kind == "task.cleanup") return TaskCleaned{*task_id, false, false, message};
    if (*kind == "task.prove") {
        TaskProved reply;
        reply.taskId = *task_id;
        reply.error = message;
        return reply;
    }
    if (*kind == "task.prove_checks") {
        const auto job = text_of(frame, "jobId");
        if (!job) return std::nullopt;
        return TaskChecksProved{*task_id, *job, text_of(frame, "head").value_or(""), false, {}, message};
    }
    if (*kind == "task.diff") {
        wire::message::TaskDiff reply;
        reply.taskId = *task_id;
        reply.message = message;
        return Outbound(wire::RunnerMessage(std::move(reply)));
    }
    if (*kind == "task.merge_check") {
        wire::message::TaskMergeCheck reply;
        reply.taskId = *task_id;
        reply.message = message;
        return Outbound(wire::RunnerMessage(std::move(reply)));
    }
    return std::nullopt;
}

}  // namespace protocol
