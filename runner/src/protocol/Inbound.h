#pragma once
// protocol::Inbound: every message the factory sends to the runner, one JSON object per text frame with
// the kind under "type" (anywhere in the object) and the payload's keys beside it, or the array form.
#include <TarvoKit/Wire/ServerToRunnerDraftOrders.h>
#include <TarvoKit/Wire/ServerToRunnerRunnerOrders.h>
#include <TarvoKit/Wire/ServerToRunnerSessionOrders.h>
#include <TarvoKit/Wire/ServerToRunnerTaskOrders.h>
#include <TarvoKit/Wire/ServerToRunnerToolOrders.h>
#include <TarvoKit/Wire/Strict/CustomReads.h>
#include <TarvoKit/Wire/Strict/Read.h>

#include <boost/describe/class.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace protocol {

namespace inbound {

#define TARVO_INBOUND(Name, tag, fields)                                                                    \
    static constexpr std::string_view type = tag;                                                          \
    };                                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (), fields)

// A kind whose payload is another module's record: the record's keys sit beside "type".
#define TARVO_INBOUND_CARRIES(Name, tag, Record)                                                          \
    struct Name : Record {                                                                                 \
        static constexpr std::string_view type = tag;                                                      \
    };                                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (Record), ())

TARVO_INBOUND_CARRIES(SessionOpen, "session.open", Wire::ServerToRunnerSessionOpen)

TARVO_INBOUND_CARRIES(SessionResize, "session.resize", Wire::ServerToRunnerSessionResize)

TARVO_INBOUND_CARRIES(SessionKill, "session.kill", Wire::ServerToRunnerSessionKill)

TARVO_INBOUND_CARRIES(SessionReplay, "session.replay", Wire::ServerToRunnerSessionReplay)

TARVO_INBOUND_CARRIES(SessionEventsSubscribe, "session.events.subscribe", Wire::ServerToRunnerSessionEventsSubscribe)

TARVO_INBOUND_CARRIES(SessionInput, "session.input", Wire::ServerToRunnerSessionInput)

TARVO_INBOUND_CARRIES(RunnerUpdate, "runner.update", Wire::ServerToRunnerRunnerUpdate)

TARVO_INBOUND_CARRIES(RunnerRestart, "runner.restart", Wire::ServerToRunnerRunnerRestart)

struct PortShare {
    std::uint16_t port = 0;
    TARVO_INBOUND(PortShare, "port.share", (port))

struct PortUnshare {
    std::uint16_t port = 0;
    TARVO_INBOUND(PortUnshare, "port.unshare", (port))

struct WorktreeRemove {
    std::string path;
    std::optional<std::string> session;
    bool force = false;
    static constexpr std::string_view defaults[] = {"force"};
    TARVO_INBOUND(WorktreeRemove, "worktree.remove", (path, session, force))

struct FsList {
    std::string reqId;
    std::string path;
    bool hidden = false;
    static constexpr std::string_view defaults[] = {"path", "hidden"};
    TARVO_INBOUND(FsList, "fs.list", (reqId, path, hidden))

struct FsMkdir {
    std::string reqId;
    std::string path;
    TARVO_INBOUND(FsMkdir, "fs.mkdir", (reqId, path))

struct FolderFiles {
    std::string reqId;
    std::string path;
    TARVO_INBOUND(FolderFiles, "folder.files", (reqId, path))

struct FolderStatus {
    std::string reqId;
    std::string path;
    TARVO_INBOUND(FolderStatus, "folder.status", (reqId, path))

struct FolderDiff {
    std::string reqId;
    std::string path;
    std::string file;
    std::optional<std::string> oldFile;
    TARVO_INBOUND(FolderDiff, "folder.diff", (reqId, path, file, oldFile))

struct FolderRead {
    std::string reqId;
    std::string path;
    std::string file;
    TARVO_INBOUND(FolderRead, "folder.read", (reqId, path, file))

struct FileStat {
    std::string reqId;
    std::string path;
    std::optional<std::string> cwd;
    std::optional<wire::Uuid> session;
    TARVO_INBOUND(FileStat, "file.stat", (reqId, path, cwd, session))

struct FileRead {
    std::string reqId;
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t length = 524288;
    static constexpr std::string_view defaults[] = {"offset", "length"};
    TARVO_INBOUND(FileRead, "file.read", (reqId, path, offset, length))

TARVO_INBOUND_CARRIES(McpResponse, "mcp.response", Wire::ServerToRunnerMcpResponse)

struct SessionCapture {
    std::string reqId;
    wire::Uuid id;
    std::uint32_t lines = 200;
    static constexpr std::string_view defaults[] = {"lines"};
    TARVO_INBOUND(SessionCapture, "session.capture", (reqId, id, lines))

TARVO_INBOUND_CARRIES(HttpRequest, "http.request", Wire::ServerToRunnerHttpRequest)

struct HttpRequestBody {
    std::string reqId;
    std::string data;
    bool end = false;
    static constexpr std::string_view defaults[] = {"data", "end"};
    TARVO_INBOUND(HttpRequestBody, "http.request.body", (reqId, data, end))

struct HttpAck {
    std::string reqId;
    std::uint32_t bytes = 0;
    TARVO_INBOUND(HttpAck, "http.ack", (reqId, bytes))

struct HttpCancel {
    std::string reqId;
    TARVO_INBOUND(HttpCancel, "http.cancel", (reqId))

TARVO_INBOUND_CARRIES(TaskFinish, "task.finish", Wire::ServerToRunnerTaskFinish)

TARVO_INBOUND_CARRIES(TaskHandoff, "task.handoff", Wire::ServerToRunnerTaskHandoff)

TARVO_INBOUND_CARRIES(TaskProve, "task.prove", Wire::ServerToRunnerTaskProve)

TARVO_INBOUND_CARRIES(TaskProveChecks, "task.prove_checks", Wire::ServerToRunnerTaskProveChecks)

TARVO_INBOUND_CARRIES(DraftRun, "draft.run", Wire::ServerToRunnerDraftRun)

TARVO_INBOUND_CARRIES(DraftCancel, "draft.cancel", Wire::ServerToRunnerDraftCancel)

TARVO_INBOUND_CARRIES(AgentLogin, "agent.login", Wire::ServerToRunnerAgentLogin)

TARVO_INBOUND_CARRIES(TaskCleanup, "task.cleanup", Wire::ServerToRunnerTaskCleanup)

struct TaskImages {
    std::string reqId;
    std::string taskId;
    std::vector<std::string> files;
    static constexpr std::string_view defaults[] = {"files"};
    TARVO_INBOUND(TaskImages, "task.images", (reqId, taskId, files))

TARVO_INBOUND_CARRIES(TaskDiff, "task.diff", Wire::ServerToRunnerTaskDiff)

TARVO_INBOUND_CARRIES(TaskMergeCheck, "task.merge_check", Wire::ServerToRunnerTaskMergeCheck)

TARVO_INBOUND_CARRIES(TaskMerge, "task.merge", Wire::ServerToRunnerTaskMerge)

TARVO_INBOUND_CARRIES(TaskToken, "task.token", Wire::ServerToRunnerTaskToken)

TARVO_INBOUND_CARRIES(SecretsReply, "secrets.reply", Wire::ServerToRunnerSecretsReply)

struct UsageConfig {
    bool claudeCheck = true;
    static constexpr std::string_view defaults[] = {"claudeCheck"};
    TARVO_INBOUND(UsageConfig, "usage.config", (claudeCheck))

struct UsageRefresh {
    std::string agent;
    TARVO_INBOUND(UsageRefresh, "usage.refresh", (agent))

struct ThumbsWatch {
    std::vector<Wire::ServerToRunnerThumbWatch> sessions;
    std::vector<wire::Uuid> fresh;
    static constexpr std::string_view defaults[] = {"sessions", "fresh"};
    TARVO_INBOUND(ThumbsWatch, "thumbs.watch", (sessions, fresh))

#undef TARVO_INBOUND
#undef TARVO_INBOUND_CARRIES

// Any kind not listed above; nothing else of the frame is looked at.
struct Unknown {
    std::string type;
};

}  // namespace inbound

using Inbound = std::variant<
    inbound::SessionOpen, inbound::SessionResize, inbound::SessionKill, inbound::SessionReplay,
    inbound::SessionEventsSubscribe, inbound::SessionInput, inbound::RunnerUpdate, inbound::RunnerRestart,
    inbound::PortShare, inbound::PortUnshare, inbound::WorktreeRemove, inbound::FsList, inbound::FsMkdir,
    inbound::FolderFiles, inbound::FolderStatus, inbound::FolderDiff, inbound::FolderRead, inbound::FileStat,
    inbound::FileRead, inbound::McpResponse, inbound::SessionCapture, inbound::HttpRequest, inbound::HttpRequestBody,
    inbound::HttpAck, inbound::HttpCancel, inbound::TaskFinish, inbound::TaskHandoff, inbound::TaskProve,
    inbound::TaskProveChecks, inbound::DraftRun, inbound::DraftCancel, inbound::AgentLogin, inbound::TaskCleanup,
    inbound::TaskImages, inbound::TaskDiff, inbound::TaskMergeCheck, inbound::TaskMerge, inbound::TaskToken,
    inbound::SecretsReply, inbound::UsageConfig, inbound::UsageRefresh, inbound::ThumbsWatch, inbound::Unknown>;

struct Decoded {
    std::optional<Inbound> message;
    std::string error;  // the first fault, when there is no message
};

// Decodes one text frame. Faults of the envelope (malformed JSON, a missing, repeated or non-string
// "type", trailing characters) end with the line and column the reader had reached.
Decoded decode(std::string_view text);

}  // namespace protocol
