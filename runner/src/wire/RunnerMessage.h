#pragma once
// The union of runner-to-factory messages shared with the app's mirror: 27 kinds, each one JSON object
// with "type" first and its keys beside it.
#include "wire/Checks.h"
#include "wire/Machine.h"
#include "wire/Record.h"
#include "wire/Session.h"
#include "wire/SessionEvent.h"

#include <TarvoKit/Wire/RunnerMessageRequests.h>
#include <TarvoKit/Wire/RunnerMessageTaskReports.h>

#include <boost/describe/class.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wire {

namespace message {

#define TARVO_WIRE_KIND(Name, tag, fields)                                                                  \
    static constexpr std::string_view type = tag;                                                          \
    };                                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (), fields)

// A kind whose record the kit declares: the record's keys sit beside "type".
#define TARVO_WIRE_CARRIES(Name, tag, Record)                                                               \
    struct Name : Record {                                                                                 \
        static constexpr std::string_view type = tag;                                                      \
    };                                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (Record), ())

struct Hello {
    std::string runnerId;
    std::string hostname;
    std::string os;
    std::string arch;
    std::string version;
    std::vector<LiveSession> sessions;
    std::vector<SessionEnd> ended;
    std::optional<std::vector<std::string>> capabilities;
    TARVO_WIRE_KIND(Hello, "hello", (runnerId, hostname, os, arch, version, sessions, ended, capabilities))

struct Capabilities {
    std::vector<std::string> capabilities;
    TARVO_WIRE_KIND(Capabilities, "capabilities", (capabilities))

struct HealthReport {
    Health health;
    TARVO_WIRE_KIND(HealthReport, "health", (health))

struct SessionOpened {
    SessionInfo session;
    TARVO_WIRE_KIND(SessionOpened, "session.opened", (session))

struct SessionError {
    Uuid id;
    std::string message;
    TARVO_WIRE_KIND(SessionError, "session.error", (id, message))

struct SessionEnded {
    SessionEnd end;
    TARVO_WIRE_KIND(SessionEnded, "session.ended", (end))

struct SessionActivity {
    Uuid id;
    Activity activity;
    TARVO_WIRE_KIND(SessionActivity, "session.activity", (id, activity))

struct SessionEvents {
    Uuid id;
    std::vector<SessionEvent> events;
    bool backfill = false;
    std::uint64_t nextSeq = 1;
    std::string epoch;
    std::optional<std::string> nonce;
    std::optional<SessionEventCursor> cursor;
    TARVO_WIRE_KIND(SessionEvents, "session.events", (id, events, backfill, nextSeq, epoch, nonce, cursor))

struct SessionReplay {
    Uuid id;
    std::string nonce;
    std::string data;
    TARVO_WIRE_KIND(SessionReplay, "session.replay", (id, nonce, data))

struct UpdateStatus {
    std::string state;
    std::optional<std::string> version;
    std::optional<std::string> message;
    TARVO_WIRE_KIND(UpdateStatus, "update.status", (state, version, message))

struct AgentLogin {
    AgentLoginStatus status;
    TARVO_WIRE_KIND(AgentLogin, "agent.login_status", (status))

struct Usage {
    std::vector<AgentUsage> agents;
    TARVO_WIRE_KIND(Usage, "usage", (agents))

struct SessionCostReport {
    SessionCost cost;
    TARVO_WIRE_KIND(SessionCostReport, "session.cost", (cost))

struct McpRequest {
    std::string reqId;
    Uuid session;
    std::string tool;
    boost::json::value args;
    TARVO_WIRE_KIND(McpRequest, "mcp.request", (reqId, session, tool, args))

struct TaskStarted {
    std::string taskId;
    std::optional<std::string> repo;
    std::string repoDir;
    std::string base;
    std::optional<std::string> project;
    TARVO_WIRE_KIND(TaskStarted, "task.started", (taskId, repo, repoDir, base, project))

struct TaskFinished {
    std::string taskId;
    bool ok = false;
    std::optional<std::string> pushed;
    std::optional<std::string> owner;
    std::optional<std::string> repo;
    std::string branch;
    std::optional<std::string> base;
    std::optional<std::string> commit;
    std::optional<std::string> reason;
    std::optional<std::string> message;
    std::optional<std::vector<CheckRun>> checks;
    std::optional<std::vector<NotRunCheck>> notRun;
    TARVO_WIRE_KIND(TaskFinished, "task.finished",
                    (taskId, ok, pushed, owner, repo, branch, base, commit, reason, message, checks, notRun))

struct TaskChecksProved {
    std::string taskId;
    std::string jobId;
    std::string head;
    bool ok = false;
    std::vector<CheckRun> checks;
    std::optional<std::string> message;
    TARVO_WIRE_KIND(TaskChecksProved, "task.checks_proved", (taskId, jobId, head, ok, checks, message))

struct TaskDiff {
    std::string taskId;
    bool ok = false;
    std::vector<DiffStat> files;
    std::string patch;
    bool truncated = false;
    std::optional<std::string> message;
    std::optional<std::vector<DiffCommit>> commits;
    TARVO_WIRE_KIND(TaskDiff, "task.diff", (taskId, ok, files, patch, truncated, message, commits))

struct TaskMerged {
    std::string taskId;
    bool ok = false;
    std::optional<std::string> commit;
    std::optional<std::string> message;
    std::optional<std::string> branch;
    TARVO_WIRE_KIND(TaskMerged, "task.merged", (taskId, ok, commit, message, branch))

struct TaskMergeCheck {
    std::string taskId;
    bool ok = false;
    bool clean = false;
    std::vector<std::string> conflicts;
    std::optional<std::string> message;
    TARVO_WIRE_KIND(TaskMergeCheck, "task.merge_check", (taskId, ok, clean, conflicts, message))

TARVO_WIRE_CARRIES(TaskHandedOff, "task.handed_off", Wire::RunnerMessageTaskHandedOff)

struct DraftProgress {
    std::string id;
    std::string text;
    std::optional<DraftLineKind> kind;
    TARVO_WIRE_KIND(DraftProgress, "draft.progress", (id, text, kind))

struct DraftDone {
    std::string id;
    std::optional<std::string> output;
    std::optional<std::string> error;
    TARVO_WIRE_KIND(DraftDone, "draft.done", (id, output, error))

TARVO_WIRE_CARRIES(TaskProgress, "task.progress", Wire::RunnerMessageTaskProgress)

struct TaskCleaned {
    std::string taskId;
    bool ok = false;
    bool branchDeleted = false;
    std::optional<std::string> message;
    TARVO_WIRE_KIND(TaskCleaned, "task.cleaned", (taskId, ok, branchDeleted, message))

TARVO_WIRE_CARRIES(TaskTokenRequest, "task.token_request", Wire::RunnerMessageTaskTokenRequest)

TARVO_WIRE_CARRIES(SecretsRequest, "secrets.request", Wire::RunnerMessageSecretsRequest)

#undef TARVO_WIRE_KIND
#undef TARVO_WIRE_CARRIES

}  // namespace message

using RunnerMessage =
    std::variant<message::Hello, message::Capabilities, message::HealthReport, message::SessionOpened,
                 message::SessionError, message::SessionEnded, message::SessionActivity, message::SessionEvents,
                 message::SessionReplay, message::UpdateStatus, message::AgentLogin, message::Usage,
                 message::SessionCostReport, message::McpRequest, message::TaskStarted, message::TaskFinished,
                 message::TaskChecksProved, message::TaskDiff, message::TaskMerged, message::TaskMergeCheck,
                 message::TaskHandedOff, message::DraftProgress, message::DraftDone, message::TaskProgress,
                 message::TaskCleaned, message::TaskTokenRequest, message::SecretsRequest>;

}  // namespace wire
