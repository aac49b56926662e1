#pragma once
// protocol::Outbound: every message the runner sends to the factory. 29 kinds of its own and a last one
// that carries a wire::RunnerMessage in that record's own form. Each message has a text form ("type"
// first, keys in declaration order) and a tree form (for scrubbing secret values), from one declaration.
#include "folder/Records.h"
#include "usage/Windows.h"

#include <TarvoKit/Wire/RunnerMachineReports.h>
#include <TarvoKit/Wire/RunnerMessageTaskReports.h>
#include <TarvoKit/Wire/RunnerToolReports.h>
#include <TarvoKit/Wire/Strict/RunnerMessage.h>
#include <TarvoKit/Wire/Strict/Write.h>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace protocol {

enum class UpdateState { checking, installing, up_to_date, updating, failed, newer };
BOOST_DESCRIBE_ENUM(UpdateState, checking, installing, up_to_date, updating, failed, newer)

struct ImageGot {
    std::string file;
    std::optional<std::string> path;
    std::optional<std::string> error;
};
BOOST_DESCRIBE_STRUCT(ImageGot, (), (file, path, error))

struct GitReport {
    wire::Uuid id;
    Wire::RunnerGitState state;
    static constexpr std::string_view flatten[] = {"state"};
};
BOOST_DESCRIBE_STRUCT(GitReport, (), (id, state))

// The failure form of a reply: the single key "error".
struct Failure {
    std::string error;
};
BOOST_DESCRIBE_STRUCT(Failure, (), (error))

using FolderReply = std::variant<folder::Payload, Failure>;
using ChunkReply = std::variant<Wire::RunnerFileChunk, Failure>;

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

// The runner's own forms of kinds the shared union also has: the same record, with absent optional
// fields written as null where `nulls` lists them.

#define TARVO_OUTBOUND(Name, tag, fields)                                                                   \
    static constexpr std::string_view type = tag;                                                          \
    };                                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (), fields)

struct Agents {
    std::vector<Wire::RunnerAgentOffer> agents;
    TARVO_OUTBOUND(Agents, "agents", (agents))

struct Thumb {
    wire::Uuid id;
    std::vector<std::string> lines;
    std::uint16_t cols = 0;
    std::uint64_t at = 0;
    std::uint64_t scrollback = 0;
    static constexpr std::string_view omit_empty[] = {"scrollback"};
    TARVO_OUTBOUND(Thumb, "thumb", (id, lines, cols, at, scrollback))

// The kit's record with the repository settings' report and rules, every key always written.
struct TaskStarted : Wire::RunnerMessageTaskStarted {
    std::optional<Wire::RunnerTaskFileReport> zezuzoz;
    std::optional<Wire::RunnerTaskRules> rules;
    static constexpr std::string_view type = "task.started";
    static constexpr std::string_view nulls[] = {"repo", "project", "zezuzoz", "rules"};
};
BOOST_DESCRIBE_STRUCT(TaskStarted, (Wire::RunnerMessageTaskStarted), (zezuzoz, rules))

struct Repos {
    std::vector<Wire::RunnerCheckout> repos;
    TARVO_OUTBOUND(Repos, "repos", (repos))

struct TaskFinished : Wire::RunnerMessageTaskFinished {
    static constexpr std::string_view type = "task.finished";
    static constexpr std::string_view nulls[] = {"base"};
};
BOOST_DESCRIBE_STRUCT(TaskFinished, (Wire::RunnerMessageTaskFinished), ())

struct TaskCheck {
    std::string taskId;
    std::string command;
    std::uint64_t n = 0;
    std::uint64_t of = 0;
    TARVO_OUTBOUND(TaskCheck, "task.check", (taskId, command, n, of))

struct TaskProved {
    std::string taskId;
    std::vector<Wire::RunnerCheckResult> results;
    std::vector<Wire::NotRunCheck> notRun;
    std::vector<Wire::RunnerScreenProof> screens;
    std::optional<std::string> head;
    std::optional<std::string> error;
    static constexpr std::string_view omit_empty[] = {"screens"};
    TARVO_OUTBOUND(TaskProved, "task.proved", (taskId, results, notRun, screens, head, error))

// The runner always names a draft line's kind.
struct DraftProgress : Wire::RunnerMessageDraftProgress {
    static constexpr std::string_view type = "draft.progress";
};
BOOST_DESCRIBE_STRUCT(DraftProgress, (Wire::RunnerMessageDraftProgress), ())

struct DraftDone : Wire::RunnerMessageDraftDone {
    static constexpr std::string_view type = "draft.done";
    static constexpr std::string_view nulls[] = {"output", "error"};
};
BOOST_DESCRIBE_STRUCT(DraftDone, (Wire::RunnerMessageDraftDone), ())

struct TaskCleaned : Wire::RunnerMessageTaskCleaned {
    static constexpr std::string_view type = "task.cleaned";
    static constexpr std::string_view nulls[] = {"message"};
};
BOOST_DESCRIBE_STRUCT(TaskCleaned, (Wire::RunnerMessageTaskCleaned), ())

struct TaskMerged : Wire::RunnerMessageTaskMerged {
    static constexpr std::string_view type = "task.merged";
    static constexpr std::string_view nulls[] = {"commit", "message", "branch"};
};
BOOST_DESCRIBE_STRUCT(TaskMerged, (Wire::RunnerMessageTaskMerged), ())

struct UpdateStatus : Wire::RunnerMessageUpdateStatus {
    static constexpr std::string_view type = "update.status";
    static constexpr std::string_view nulls[] = {"version", "message"};
};
BOOST_DESCRIBE_STRUCT(UpdateStatus, (Wire::RunnerMessageUpdateStatus), ())

// The runner's own "update.status" names its state with a word of UpdateState.
UpdateStatus update_status(UpdateState state, std::optional<std::string> version, std::optional<std::string> message);

struct Git {
    std::vector<GitReport> sessions;
    TARVO_OUTBOUND(Git, "git", (sessions))

struct RunnerRestartStatus {
    std::string message;
    TARVO_OUTBOUND(RunnerRestartStatus, "runner.restart_status", (message))

struct Ports {
    Wire::RunnerPortsReport report;
    static constexpr std::string_view flatten[] = {"report"};
    TARVO_OUTBOUND(Ports, "ports", (report))

struct PortError {
    std::uint16_t port = 0;
    std::string message;
    TARVO_OUTBOUND(PortError, "port.error", (port, message))

struct Worktrees {
    std::vector<Wire::RunnerWorktreeRepo> repos;
    TARVO_OUTBOUND(Worktrees, "worktrees", (repos))

struct Usage {
    std::vector<usage::AgentUsage> agents;
    TARVO_OUTBOUND(Usage, "usage", (agents))

struct WorktreeError {
    std::string path;
    std::string message;
    std::optional<std::string> session;
    TARVO_OUTBOUND(WorktreeError, "worktree.error", (path, message, session))

struct WorktreeRemoved {
    std::string path;
    std::string session;
    TARVO_OUTBOUND(WorktreeRemoved, "worktree.removed", (path, session))

struct FsListing {
    std::string reqId;
    std::string path;
    std::vector<Wire::RunnerFolderEntry> entries;
    bool truncated = false;
    std::optional<std::string> created;
    std::optional<std::string> error;
    static constexpr std::string_view omit_empty[] = {"truncated"};
    TARVO_OUTBOUND(FsListing, "fs.listing", (reqId, path, entries, truncated, created, error))

struct SessionCaptured {
    std::string reqId;
    std::string text;
    std::optional<std::string> error;
    TARVO_OUTBOUND(SessionCaptured, "session.captured", (reqId, text, error))

struct TaskImagesFetched {
    std::string reqId;
    std::vector<ImageGot> got;
    std::optional<std::string> error;
    TARVO_OUTBOUND(TaskImagesFetched, "task.images.fetched", (reqId, got, error))

struct FolderResult {
    std::string reqId;
    FolderReply reply;
    static constexpr std::string_view flatten[] = {"reply"};
    TARVO_OUTBOUND(FolderResult, "folder.result", (reqId, reply))

struct HttpResponse {
    std::string reqId;
    std::uint16_t status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    TARVO_OUTBOUND(HttpResponse, "http.response", (reqId, status, headers))

struct HttpResponseBody {
    std::string reqId;
    std::string data;
    bool end = false;
    TARVO_OUTBOUND(HttpResponseBody, "http.response.body", (reqId, data, end))

struct HttpError {
    std::string reqId;
    std::uint16_t status = 0;
    std::string message;
    TARVO_OUTBOUND(HttpError, "http.error", (reqId, status, message))

struct FileInfo {
    std::string reqId;
    Wire::RunnerFileStat stat;
    static constexpr std::string_view flatten[] = {"stat"};
    TARVO_OUTBOUND(FileInfo, "file.info", (reqId, stat))

struct FileChunk {
    std::string reqId;
    ChunkReply reply;
    static constexpr std::string_view flatten[] = {"reply"};
    TARVO_OUTBOUND(FileChunk, "file.chunk", (reqId, reply))

#undef TARVO_OUTBOUND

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

    // The short error answer sent in place of an answer whose text is `size` bytes, over the limit, so
    // that the requester is not left waiting: the failure reply of the kind table's row that the message
    // answers; none for messages that answer no request.
    static std::optional<Outbound> oversized(const Outbound& message, std::size_t size);

    // Whether the message is stale by nature (a report the next connection sends afresh, a live event
    // batch that a back-fill sends again): such messages may be dropped while the runner is offline. The
    // answers of kinds whose rows say so are, and the runner's own periodic reports.
    bool stale_offline() const;
};

}  // namespace protocol

namespace protocol {

// For a frame that failed to decode but whose kind can still be read: that kind's failure reply carrying
// whatever identifies the request (its request, session, task, draft or port id), so that the requester
// is not left waiting: the failure reply of the kind's row. None when the identifying field is unreadable
// too, and for kinds that answer no request.
std::optional<Outbound> undecodable_reply(std::string_view text, const std::string& error);

}  // namespace protocol
