#pragma once
// protocol::Inbound: every message the factory sends to the runner, one JSON object per text frame with
// the kind under "type" (anywhere in the object) and the payload's keys beside it, or the array form.
#include <TarvoKit/Wire/ServerToRunnerDraftOrders.h>
#include <TarvoKit/Wire/ServerToRunnerMachineOrders.h>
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

TARVO_INBOUND_CARRIES(PortShare, "port.share", Wire::ServerToRunnerPortShare)

TARVO_INBOUND_CARRIES(PortUnshare, "port.unshare", Wire::ServerToRunnerPortUnshare)

TARVO_INBOUND_CARRIES(WorktreeRemove, "worktree.remove", Wire::ServerToRunnerWorktreeRemove)

TARVO_INBOUND_CARRIES(FsList, "fs.list", Wire::ServerToRunnerFsList)

TARVO_INBOUND_CARRIES(FsMkdir, "fs.mkdir", Wire::ServerToRunnerFsMkdir)

TARVO_INBOUND_CARRIES(FolderFiles, "folder.files", Wire::ServerToRunnerFolderFiles)

TARVO_INBOUND_CARRIES(FolderStatus, "folder.status", Wire::ServerToRunnerFolderStatus)

TARVO_INBOUND_CARRIES(FolderDiff, "folder.diff", Wire::ServerToRunnerFolderDiff)

TARVO_INBOUND_CARRIES(FolderRead, "folder.read", Wire::ServerToRunnerFolderRead)

TARVO_INBOUND_CARRIES(FileStat, "file.stat", Wire::ServerToRunnerFileStat)

TARVO_INBOUND_CARRIES(FileRead, "file.read", Wire::ServerToRunnerFileRead)

TARVO_INBOUND_CARRIES(McpResponse, "mcp.response", Wire::ServerToRunnerMcpResponse)

TARVO_INBOUND_CARRIES(SessionCapture, "session.capture", Wire::ServerToRunnerSessionCapture)

TARVO_INBOUND_CARRIES(HttpRequest, "http.request", Wire::ServerToRunnerHttpRequest)

TARVO_INBOUND_CARRIES(HttpRequestBody, "http.request.body", Wire::ServerToRunnerHttpRequestBody)

TARVO_INBOUND_CARRIES(HttpAck, "http.ack", Wire::ServerToRunnerHttpAck)

TARVO_INBOUND_CARRIES(HttpCancel, "http.cancel", Wire::ServerToRunnerHttpCancel)

TARVO_INBOUND_CARRIES(TaskFinish, "task.finish", Wire::ServerToRunnerTaskFinish)

TARVO_INBOUND_CARRIES(TaskHandoff, "task.handoff", Wire::ServerToRunnerTaskHandoff)

TARVO_INBOUND_CARRIES(TaskProve, "task.prove", Wire::ServerToRunnerTaskProve)

TARVO_INBOUND_CARRIES(TaskProveChecks, "task.prove_checks", Wire::ServerToRunnerTaskProveChecks)

TARVO_INBOUND_CARRIES(DraftRun, "draft.run", Wire::ServerToRunnerDraftRun)

TARVO_INBOUND_CARRIES(DraftCancel, "draft.cancel", Wire::ServerToRunnerDraftCancel)

TARVO_INBOUND_CARRIES(AgentLogin, "agent.login", Wire::ServerToRunnerAgentLogin)

TARVO_INBOUND_CARRIES(TaskCleanup, "task.cleanup", Wire::ServerToRunnerTaskCleanup)

TARVO_INBOUND_CARRIES(TaskImages, "task.images", Wire::ServerToRunnerTaskImages)

TARVO_INBOUND_CARRIES(TaskDiff, "task.diff", Wire::ServerToRunnerTaskDiff)

TARVO_INBOUND_CARRIES(TaskMergeCheck, "task.merge_check", Wire::ServerToRunnerTaskMergeCheck)

TARVO_INBOUND_CARRIES(TaskMerge, "task.merge", Wire::ServerToRunnerTaskMerge)

TARVO_INBOUND_CARRIES(TaskToken, "task.token", Wire::ServerToRunnerTaskToken)

TARVO_INBOUND_CARRIES(SecretsReply, "secrets.reply", Wire::ServerToRunnerSecretsReply)

TARVO_INBOUND_CARRIES(UsageConfig, "usage.config", Wire::ServerToRunnerUsageConfig)

TARVO_INBOUND_CARRIES(UsageRefresh, "usage.refresh", Wire::ServerToRunnerUsageRefresh)

TARVO_INBOUND_CARRIES(ThumbsWatch, "thumbs.watch", Wire::ServerToRunnerThumbsWatch)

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
