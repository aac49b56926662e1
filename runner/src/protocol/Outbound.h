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

// A kind whose payload is a record of the shared wire target: the record's keys sit beside "type". The
// runner's forms of kinds the shared union also has are records of their own there, which write absent
// optional fields as null.
#define TARVO_OUTBOUND_CARRIES(Name, tag, Record)                                                         \
    struct Name : Record {                                                                                 \
        static constexpr std::string_view type = tag;                                                      \
    };                                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (Record), ())

TARVO_OUTBOUND_CARRIES(Agents, "agents", Wire::RunnerMessageAgents)

TARVO_OUTBOUND_CARRIES(Thumb, "thumb", Wire::RunnerMessageThumb)

TARVO_OUTBOUND_CARRIES(TaskStarted, "task.started", Wire::RunnerMessageTaskStartedWithNulls)

TARVO_OUTBOUND_CARRIES(Repos, "repos", Wire::RunnerMessageRepos)

TARVO_OUTBOUND_CARRIES(TaskFinished, "task.finished", Wire::RunnerMessageTaskFinishedWithNulls)

TARVO_OUTBOUND_CARRIES(TaskCheck, "task.check", Wire::RunnerMessageTaskCheck)

TARVO_OUTBOUND_CARRIES(TaskProved, "task.proved", Wire::RunnerMessageTaskProved)

// The runner always names a draft line's kind.
TARVO_OUTBOUND_CARRIES(DraftProgress, "draft.progress", Wire::RunnerMessageDraftProgress)

TARVO_OUTBOUND_CARRIES(DraftDone, "draft.done", Wire::RunnerMessageDraftDoneWithNulls)

TARVO_OUTBOUND_CARRIES(TaskCleaned, "task.cleaned", Wire::RunnerMessageTaskCleanedWithNulls)

TARVO_OUTBOUND_CARRIES(TaskMerged, "task.merged", Wire::RunnerMessageTaskMergedWithNulls)

TARVO_OUTBOUND_CARRIES(UpdateStatus, "update.status", Wire::RunnerMessageUpdateStatusWithNulls)

// The runner's own "update.status" names its state with a word of UpdateState.
UpdateStatus update_status(UpdateState state, std::optional<std::string> version, std::optional<std::string> message);

TARVO_OUTBOUND_CARRIES(Git, "git", Wire::RunnerMessageGit)

TARVO_OUTBOUND_CARRIES(RunnerRestartStatus, "runner.restart_status", Wire::RunnerMessageRestartStatus)

TARVO_OUTBOUND_CARRIES(Ports, "ports", Wire::RunnerMessagePorts)

TARVO_OUTBOUND_CARRIES(PortError, "port.error", Wire::RunnerMessagePortError)

TARVO_OUTBOUND_CARRIES(Worktrees, "worktrees", Wire::RunnerMessageWorktrees)

TARVO_OUTBOUND_CARRIES(Usage, "usage", Wire::RunnerMessageUsageReport)

TARVO_OUTBOUND_CARRIES(WorktreeError, "worktree.error", Wire::RunnerMessageWorktreeError)

TARVO_OUTBOUND_CARRIES(WorktreeRemoved, "worktree.removed", Wire::RunnerMessageWorktreeRemoved)

TARVO_OUTBOUND_CARRIES(FsListing, "fs.listing", Wire::RunnerMessageFsListing)

TARVO_OUTBOUND_CARRIES(SessionCaptured, "session.captured", Wire::RunnerMessageSessionCaptured)

TARVO_OUTBOUND_CARRIES(TaskImagesFetched, "task.images.fetched", Wire::RunnerMessageTaskImagesFetched)

TARVO_OUTBOUND_CARRIES(FolderResult, "folder.result", Wire::RunnerMessageFolderResult)

TARVO_OUTBOUND_CARRIES(HttpResponse, "http.response", Wire::RunnerMessageHttpResponse)

TARVO_OUTBOUND_CARRIES(HttpResponseBody, "http.response.body", Wire::RunnerMessageHttpResponseBody)

TARVO_OUTBOUND_CARRIES(HttpError, "http.error", Wire::RunnerMessageHttpError)

TARVO_OUTBOUND_CARRIES(FileInfo, "file.info", Wire::RunnerMessageFileInfo)

TARVO_OUTBOUND_CARRIES(FileChunk, "file.chunk", Wire::RunnerMessageFileChunk)

#undef TARVO_OUTBOUND_CARRIES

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
