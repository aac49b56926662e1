#pragma once
// protocol::Outbound: every message the runner sends to the factory. 29 kinds of its own and a last one
// that carries a wire::RunnerMessage in that record's own form. Each message has a text form ("type"
// first, keys in declaration order) and a tree form (for scrubbing secret values), from one declaration.
#include <TarvoKit/Wire/RunnerMachineReplies.h>
#include <TarvoKit/Wire/RunnerMachineReports.h>
#include <TarvoKit/Wire/RunnerMessageTaskReports.h>
#include <TarvoKit/Wire/RunnerToolReports.h>
#include <TarvoKit/Wire/Strict/RunnerMessage.h>
#include <TarvoKit/Wire/Strict/Write.h>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace protocol {

enum class UpdateState { checking, installing, up_to_date, updating, failed, newer };
BOOST_DESCRIBE_ENUM(UpdateState, checking, installing, up_to_date, updating, failed, newer)

// The runner's names for records of its answers.
using ImageGot = Wire::RunnerImageGot;
using GitReport = Wire::RunnerGitReport;
// The failure form of a reply: the single key "error".
using Failure = Wire::RunnerFailure;

// A folder request's answer, or why its work failed.
using FolderReply = Wire::RunnerFolderReply;

namespace outbound {

// Kinds declared once, in the shared union: a message of one of them travels as a wire::RunnerMessage.
using SessionError = wire::message::SessionError;
using TaskTokenRequest = wire::message::TaskTokenRequest;
using SecretsRequest = wire::message::SecretsRequest;
using TaskChecksProved = wire::message::TaskChecksProved;
using TaskHandedOff = wire::message::TaskHandedOff;
using TaskProgress = wire::message::TaskProgress;
using SessionReplay = wire::message::SessionReplay;
using McpRequest = wire::message::McpRequest;

// Kinds whose payload is a record of the shared wire target. The runner's forms of kinds the shared union
// also has are records of their own there, which write absent optional fields as null.
WIRE_KIND_CARRIES(Agents, "agents", Wire::RunnerMessageAgents)

WIRE_KIND_CARRIES(Thumb, "thumb", Wire::RunnerMessageThumb)

WIRE_KIND_CARRIES(TaskStarted, "task.started", Wire::RunnerMessageTaskStartedWithNulls)

WIRE_KIND_CARRIES(Repos, "repos", Wire::RunnerMessageRepos)

WIRE_KIND_CARRIES(TaskFinished, "task.finished", Wire::RunnerMessageTaskFinishedWithNulls)

WIRE_KIND_CARRIES(TaskCheck, "task.check", Wire::RunnerMessageTaskCheck)

WIRE_KIND_CARRIES(TaskProved, "task.proved", Wire::RunnerMessageTaskProved)

// The runner always names a draft line's kind.
WIRE_KIND_CARRIES(DraftProgress, "draft.progress", Wire::RunnerMessageDraftProgress)

WIRE_KIND_CARRIES(DraftDone, "draft.done", Wire::RunnerMessageDraftDoneWithNulls)

WIRE_KIND_CARRIES(TaskCleaned, "task.cleaned", Wire::RunnerMessageTaskCleanedWithNulls)

WIRE_KIND_CARRIES(TaskMerged, "task.merged", Wire::RunnerMessageTaskMergedWithNulls)

WIRE_KIND_CARRIES(UpdateStatus, "update.status", Wire::RunnerMessageUpdateStatusWithNulls)

// The runner's own "update.status" names its state with a word of UpdateState.
UpdateStatus update_status(UpdateState state, std::optional<std::string> version, std::optional<std::string> message);

WIRE_KIND_CARRIES(Git, "git", Wire::RunnerMessageGit)

WIRE_KIND_CARRIES(RunnerRestartStatus, "runner.restart_status", Wire::RunnerMessageRestartStatus)

WIRE_KIND_CARRIES(Ports, "ports", Wire::RunnerMessagePorts)

WIRE_KIND_CARRIES(PortError, "port.error", Wire::RunnerMessagePortError)

WIRE_KIND_CARRIES(Worktrees, "worktrees", Wire::RunnerMessageWorktrees)

WIRE_KIND_CARRIES(Usage, "usage", Wire::RunnerMessageUsageReport)

WIRE_KIND_CARRIES(WorktreeError, "worktree.error", Wire::RunnerMessageWorktreeError)

WIRE_KIND_CARRIES(WorktreeRemoved, "worktree.removed", Wire::RunnerMessageWorktreeRemoved)

WIRE_KIND_CARRIES(FsListing, "fs.listing", Wire::RunnerMessageFsListing)

WIRE_KIND_CARRIES(SessionCaptured, "session.captured", Wire::RunnerMessageSessionCaptured)

WIRE_KIND_CARRIES(TaskImagesFetched, "task.images.fetched", Wire::RunnerMessageTaskImagesFetched)

WIRE_KIND_CARRIES(FolderResult, "folder.result", Wire::RunnerMessageFolderResult)

WIRE_KIND_CARRIES(HttpResponse, "http.response", Wire::RunnerMessageHttpResponse)

WIRE_KIND_CARRIES(HttpResponseBody, "http.response.body", Wire::RunnerMessageHttpResponseBody)

WIRE_KIND_CARRIES(HttpError, "http.error", Wire::RunnerMessageHttpError)

WIRE_KIND_CARRIES(FileInfo, "file.info", Wire::RunnerMessageFileInfo)

WIRE_KIND_CARRIES(FileChunk, "file.chunk", Wire::RunnerMessageFileChunk)


}  // namespace outbound

using OutboundKind = std::variant<
    outbound::Agents, outbound::Thumb, outbound::TaskStarted, outbound::Repos, outbound::TaskFinished,
    outbound::TaskCheck, outbound::TaskProved, outbound::DraftProgress, outbound::DraftDone, outbound::TaskCleaned,
    outbound::TaskMerged, outbound::UpdateStatus, outbound::Git, outbound::RunnerRestartStatus, outbound::Ports,
    outbound::PortError, outbound::Worktrees, outbound::Usage, outbound::WorktreeError, outbound::WorktreeRemoved,
    outbound::FsListing, outbound::SessionCaptured, outbound::TaskImagesFetched, outbound::FolderResult,
    outbound::HttpResponse, outbound::HttpResponseBody, outbound::HttpError, outbound::FileInfo, outbound::FileChunk,
    wire::RunnerMessage>;

struct Outbound {
    OutboundKind kind;

    template <class Kind>
        requires std::is_constructible_v<OutboundKind, Kind&&>
    Outbound(Kind&& value) : kind(std::forward<Kind>(value)) {}

    // The kind word of the message ("task.finished", "hello"...).
    std::string_view type() const;
    // Compact JSON, "type" first, keys in declaration order.
    std::string to_text() const;
    void write(std::string& out) const;
    // The same keys and values as a tree; written out, its objects list their keys in ascending order.
    boost::json::value to_json() const;
};

// How the outbound channel treats a message, which only the kind table can tell (the dispatcher gives
// it): the short error answer that replaces an answer `size` bytes long, too big to send (none for most
// messages), and whether the message is stale by nature, so that it may be dropped while offline.
struct Delivery {
    std::optional<Outbound> (*oversized)(const Outbound& message, std::size_t size);
    bool (*stale_offline)(const Outbound& message);
};

}  // namespace protocol
