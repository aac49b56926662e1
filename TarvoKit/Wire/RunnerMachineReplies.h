#pragma once

// The runner's own kinds, which only the factory reads: its reports about the machine (agents,
// checkouts, worktrees, git states, ports, usage, screens) and its answers to the orders of
// ServerToRunnerMachineOrders.h and of a task's proof run. The kit knows their kinds as unknown ones.
// Then the forms in which the runner writes kinds the kit does know: the kit's record, with absent
// optional fields written as null, which the kit's own form leaves out.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Checks.h>
#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/RunnerMachineReports.h>
#include <TarvoKit/Wire/RunnerMessageRequests.h>
#include <TarvoKit/Wire/RunnerMessageRunnerReports.h>
#include <TarvoKit/Wire/RunnerMessageTaskReports.h>
#include <TarvoKit/Wire/RunnerToolReports.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Wire {

// The failure form of an answer: the single key "error".
struct RunnerFailure {
    std::string error;
};
BOOST_DESCRIBE_STRUCT(RunnerFailure, (), (error))

// "agents": the agents this runner can start.
struct RunnerMessageAgents {
    std::vector<RunnerAgentOffer> agents;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageAgents, (), (agents))

// "thumb": the last rows of a watched session's screen.
struct RunnerMessageThumb {
    std::string id;
    std::vector<std::string> lines;
    std::uint16_t cols = 0;
    // Milliseconds since the epoch.
    std::uint64_t at = 0;
    // How many of the rows come from the scrollback.
    std::uint64_t scrollback = 0;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageThumb, (), (id, lines, cols, at, scrollback))

// "repos": the repository checkouts the runner holds.
struct RunnerMessageRepos {
    std::vector<RunnerCheckout> repos;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageRepos, (), (repos))

// "task.check": the proof run of a task starts its `n`th command of `of`.
struct RunnerMessageTaskCheck {
    std::string taskId;
    std::string command;
    std::uint64_t n = 0;
    std::uint64_t of = 0;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskCheck, (), (taskId, command, n, of))

// "task.proved": the end of a task's proof run, or why it could not run.
struct RunnerMessageTaskProved {
    std::string taskId;
    std::vector<RunnerCheckResult> results;
    std::vector<NotRunCheck> notRun;
    std::vector<RunnerScreenProof> screens;
    // The commit the checks ran on.
    std::optional<std::string> head{};
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskProved, (), (taskId, results, notRun, screens, head, error))

// One session of "git": its id with its git state's keys beside it.
struct RunnerGitReport {
    std::string id;
    RunnerGitState state;
};
BOOST_DESCRIBE_STRUCT(RunnerGitReport, (), (id, state))

// "git": the sessions whose git state changed.
struct RunnerMessageGit {
    std::vector<RunnerGitReport> sessions;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageGit, (), (sessions))

// "runner.restart_status": why a restart did not happen.
struct RunnerMessageRestartStatus {
    std::string message;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageRestartStatus, (), (message))

// "ports": the listening ports, the report's keys beside "type".
struct RunnerMessagePorts {
    RunnerPortsReport report;
};
BOOST_DESCRIBE_STRUCT(RunnerMessagePorts, (), (report))

// "port.error": a port could not be shared or unshared.
struct RunnerMessagePortError {
    std::uint16_t port = 0;
    std::string message;
};
BOOST_DESCRIBE_STRUCT(RunnerMessagePortError, (), (port, message))

// "worktrees": the worktrees of each repository.
struct RunnerMessageWorktrees {
    std::vector<RunnerWorktreeRepo> repos;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageWorktrees, (), (repos))

// "usage" as the runner's reporter writes it: each agent's reading with its account's e-mail.
struct RunnerMessageUsageReport {
    std::vector<RunnerAgentUsage> agents;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageUsageReport, (), (agents))

// "worktree.error": a worktree could not be removed.
struct RunnerMessageWorktreeError {
    std::string path;
    std::string message;
    std::optional<std::string> session{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageWorktreeError, (), (path, message, session))

// "worktree.removed": a worktree and its session are gone.
struct RunnerMessageWorktreeRemoved {
    std::string path;
    std::string session;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageWorktreeRemoved, (), (path, session))

// "fs.listing": the answer to "fs.list" and "fs.mkdir".
struct RunnerMessageFsListing {
    std::string reqId;
    std::string path;
    std::vector<RunnerFolderEntry> entries;
    bool truncated = false;
    // The folder "fs.mkdir" made.
    std::optional<std::string> created{};
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageFsListing, (), (reqId, path, entries, truncated, created, error))

// "session.captured": the answer to "session.capture".
struct RunnerMessageSessionCaptured {
    std::string reqId;
    std::string text;
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageSessionCaptured, (), (reqId, text, error))

// One image of "task.images.fetched": where it was saved, or why it was not.
struct RunnerImageGot {
    std::string file;
    std::optional<std::string> path{};
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(RunnerImageGot, (), (file, path, error))

// "task.images.fetched": the answer to "task.images".
struct RunnerMessageTaskImagesFetched {
    std::string reqId;
    std::vector<RunnerImageGot> got;
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskImagesFetched, (), (reqId, got, error))

// "http.response": the head of a relayed request's response.
struct RunnerMessageHttpResponse {
    std::string reqId;
    std::uint16_t status = 0;
    // Name and value, in the web app's order; a name may repeat.
    std::vector<std::pair<std::string, std::string>> headers;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageHttpResponse, (), (reqId, status, headers))

// "http.response.body": more of the response's body, base64.
struct RunnerMessageHttpResponseBody {
    std::string reqId;
    std::string data;
    bool end = false;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageHttpResponseBody, (), (reqId, data, end))

// "http.error": the request could not be relayed.
struct RunnerMessageHttpError {
    std::string reqId;
    std::uint16_t status = 0;
    std::string message;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageHttpError, (), (reqId, status, message))

// "file.info": the answer to "file.stat", the metadata's keys beside "reqId".
struct RunnerMessageFileInfo {
    std::string reqId;
    RunnerFileStat stat;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageFileInfo, (), (reqId, stat))

// The answer to one of the folder view's requests: its files, its git status, one file's diff or text.
using RunnerFolderAnswer = std::variant<RunnerFolderFiles, RunnerFolderStatus, RunnerFolderDiff, RunnerFolderRead>;
using RunnerFolderReply = std::variant<RunnerFolderAnswer, RunnerFailure>;

// "folder.result": the answer to "folder.files", "folder.status", "folder.diff" or "folder.read", or why
// the work failed; the keys of either stand beside "reqId".
struct RunnerMessageFolderResult {
    std::string reqId;
    RunnerFolderReply reply;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageFolderResult, (), (reqId, reply))

using RunnerFileChunkReply = std::variant<RunnerFileChunk, RunnerFailure>;

// "file.chunk": the answer to "file.read", a piece of the file or why it could not be read; the keys of
// either stand beside "reqId".
struct RunnerMessageFileChunk {
    std::string reqId;
    RunnerFileChunkReply reply;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageFileChunk, (), (reqId, reply))

// "task.started" as the runner writes it, with the repository settings' report and rules.
struct RunnerMessageTaskStartedWithNulls : RunnerMessageTaskStarted {
    std::optional<RunnerTaskFileReport> zezuzoz{};
    std::optional<RunnerTaskRules> rules{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskStartedWithNulls, (RunnerMessageTaskStarted), (zezuzoz, rules))

// "task.finished" as the runner writes it.
struct RunnerMessageTaskFinishedWithNulls : RunnerMessageTaskFinished {};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskFinishedWithNulls, (RunnerMessageTaskFinished), ())

// "draft.done" as the runner writes it.
struct RunnerMessageDraftDoneWithNulls : RunnerMessageDraftDone {};
BOOST_DESCRIBE_STRUCT(RunnerMessageDraftDoneWithNulls, (RunnerMessageDraftDone), ())

// "task.cleaned" as the runner writes it.
struct RunnerMessageTaskCleanedWithNulls : RunnerMessageTaskCleaned {};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskCleanedWithNulls, (RunnerMessageTaskCleaned), ())

// "task.merged" as the runner writes it.
struct RunnerMessageTaskMergedWithNulls : RunnerMessageTaskMerged {};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskMergedWithNulls, (RunnerMessageTaskMerged), ())

// "update.status" as the runner writes it.
struct RunnerMessageUpdateStatusWithNulls : RunnerMessageUpdateStatus {};
BOOST_DESCRIBE_STRUCT(RunnerMessageUpdateStatusWithNulls, (RunnerMessageUpdateStatus), ())

} // namespace Wire

// A field left out while empty reads as its initial value.
WIRE_DEFAULTS(Wire::RunnerMessageThumb, scrollback)
WIRE_DEFAULTS(Wire::RunnerMessageTaskProved, screens)
WIRE_DEFAULTS(Wire::RunnerMessageFsListing, truncated)
WIRE_OMIT_EMPTY(Wire::RunnerMessageThumb, scrollback)
WIRE_OMIT_EMPTY(Wire::RunnerMessageTaskProved, screens)
WIRE_OMIT_EMPTY(Wire::RunnerMessageFsListing, truncated)

WIRE_FLATTEN(Wire::RunnerGitReport, state)
WIRE_FLATTEN(Wire::RunnerMessagePorts, report)
WIRE_FLATTEN(Wire::RunnerMessageFileInfo, stat)
WIRE_FLATTEN(Wire::RunnerMessageFolderResult, reply)
WIRE_FLATTEN(Wire::RunnerMessageFileChunk, reply)

// The runner writes every key of these kinds, an absent value as null.
WIRE_NULL_WHEN_ABSENT(Wire::RunnerMessageTaskStartedWithNulls, repo, project, zezuzoz, rules)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerMessageTaskFinishedWithNulls, base)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerMessageDraftDoneWithNulls, output, error)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerMessageTaskCleanedWithNulls, message)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerMessageTaskMergedWithNulls, commit, message, branch)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerMessageUpdateStatusWithNulls, version, message)

// A session id is a UUID, kept in its 36-character lower-case form.
WIRE_STRICT_UUID(Wire::RunnerMessageThumb, id)
WIRE_STRICT_UUID(Wire::RunnerGitReport, id)

WIRE_CODING(Wire::RunnerMessageAgents)
WIRE_CODING(Wire::RunnerMessageThumb)
WIRE_CODING(Wire::RunnerMessageRepos)
WIRE_CODING(Wire::RunnerMessageTaskCheck)
WIRE_CODING(Wire::RunnerMessageTaskProved)
WIRE_CODING(Wire::RunnerGitReport)
WIRE_CODING(Wire::RunnerMessageGit)
WIRE_CODING(Wire::RunnerMessageRestartStatus)
WIRE_CODING(Wire::RunnerMessagePorts)
WIRE_CODING(Wire::RunnerMessagePortError)
WIRE_CODING(Wire::RunnerMessageWorktrees)
WIRE_CODING(Wire::RunnerMessageUsageReport)
WIRE_CODING(Wire::RunnerMessageWorktreeError)
WIRE_CODING(Wire::RunnerMessageWorktreeRemoved)
WIRE_CODING(Wire::RunnerMessageFsListing)
WIRE_CODING(Wire::RunnerMessageSessionCaptured)
WIRE_CODING(Wire::RunnerImageGot)
WIRE_CODING(Wire::RunnerMessageTaskImagesFetched)
WIRE_CODING(Wire::RunnerMessageHttpResponse)
WIRE_CODING(Wire::RunnerMessageHttpResponseBody)
WIRE_CODING(Wire::RunnerMessageHttpError)
WIRE_CODING(Wire::RunnerMessageFileInfo)
WIRE_CODING(Wire::RunnerMessageFolderResult)
WIRE_CODING(Wire::RunnerMessageFileChunk)
WIRE_CODING(Wire::RunnerFailure)
