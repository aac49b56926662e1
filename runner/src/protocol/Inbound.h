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

// Kinds whose payload is a record of the shared wire target.
WIRE_KIND_CARRIES(SessionOpen, "session.open", Wire::ServerToRunnerSessionOpen)

WIRE_KIND_CARRIES(SessionResize, "session.resize", Wire::ServerToRunnerSessionResize)

WIRE_KIND_CARRIES(SessionKill, "session.kill", Wire::ServerToRunnerSessionKill)

WIRE_KIND_CARRIES(SessionReplay, "session.replay", Wire::ServerToRunnerSessionReplay)

WIRE_KIND_CARRIES(SessionEventsSubscribe, "session.events.subscribe", Wire::ServerToRunnerSessionEventsSubscribe)

WIRE_KIND_CARRIES(SessionInput, "session.input", Wire::ServerToRunnerSessionInput)

WIRE_KIND_CARRIES(RunnerUpdate, "runner.update", Wire::ServerToRunnerRunnerUpdate)

WIRE_KIND_CARRIES(RunnerRestart, "runner.restart", Wire::ServerToRunnerRunnerRestart)

WIRE_KIND_CARRIES(PortShare, "port.share", Wire::ServerToRunnerPortShare)

WIRE_KIND_CARRIES(PortUnshare, "port.unshare", Wire::ServerToRunnerPortUnshare)

WIRE_KIND_CARRIES(WorktreeRemove, "worktree.remove", Wire::ServerToRunnerWorktreeRemove)

WIRE_KIND_CARRIES(FsList, "fs.list", Wire::ServerToRunnerFsList)

WIRE_KIND_CARRIES(FsMkdir, "fs.mkdir", Wire::ServerToRunnerFsMkdir)

WIRE_KIND_CARRIES(FolderFiles, "folder.files", Wire::ServerToRunnerFolderFiles)

WIRE_KIND_CARRIES(FolderStatus, "folder.status", Wire::ServerToRunnerFolderStatus)

WIRE_KIND_CARRIES(FolderDiff, "folder.diff", Wire::ServerToRunnerFolderDiff)

WIRE_KIND_CARRIES(FolderRead, "folder.read", Wire::ServerToRunnerFolderRead)

WIRE_KIND_CARRIES(FileStat, "file.stat", Wire::ServerToRunnerFileStat)

WIRE_KIND_CARRIES(FileRead, "file.read", Wire::ServerToRunnerFileRead)

WIRE_KIND_CARRIES(McpResponse, "mcp.response", Wire::ServerToRunnerMcpResponse)

WIRE_KIND_CARRIES(SessionCapture, "session.capture", Wire::ServerToRunnerSessionCapture)

WIRE_KIND_CARRIES(HttpRequest, "http.request", Wire::ServerToRunnerHttpRequest)

WIRE_KIND_CARRIES(HttpRequestBody, "http.request.body", Wire::ServerToRunnerHttpRequestBody)

WIRE_KIND_CARRIES(HttpAck, "http.ack", Wire::ServerToRunnerHttpAck)

WIRE_KIND_CARRIES(HttpCancel, "http.cancel", Wire::ServerToRunnerHttpCancel)

WIRE_KIND_CARRIES(TaskFinish, "task.finish", Wire::ServerToRunnerTaskFinish)

WIRE_KIND_CARRIES(TaskHandoff, "task.handoff", Wire::ServerToRunnerTaskHandoff)

WIRE_KIND_CARRIES(TaskProve, "task.prove", Wire::ServerToRunnerTaskProve)

WIRE_KIND_CARRIES(TaskProveChecks, "task.prove_checks", Wire::ServerToRunnerTaskProveChecks)

WIRE_KIND_CARRIES(DraftRun, "draft.run", Wire::ServerToRunnerDraftRun)

WIRE_KIND_CARRIES(DraftCancel, "draft.cancel", Wire::ServerToRunnerDraftCancel)

WIRE_KIND_CARRIES(AgentLogin, "agent.login", Wire::ServerToRunnerAgentLogin)

WIRE_KIND_CARRIES(TaskCleanup, "task.cleanup", Wire::ServerToRunnerTaskCleanup)

WIRE_KIND_CARRIES(TaskImages, "task.images", Wire::ServerToRunnerTaskImages)

WIRE_KIND_CARRIES(TaskDiff, "task.diff", Wire::ServerToRunnerTaskDiff)

WIRE_KIND_CARRIES(TaskMergeCheck, "task.merge_check", Wire::ServerToRunnerTaskMergeCheck)

WIRE_KIND_CARRIES(TaskMerge, "task.merge", Wire::ServerToRunnerTaskMerge)

WIRE_KIND_CARRIES(TaskToken, "task.token", Wire::ServerToRunnerTaskToken)

WIRE_KIND_CARRIES(SecretsReply, "secrets.reply", Wire::ServerToRunnerSecretsReply)

WIRE_KIND_CARRIES(UsageConfig, "usage.config", Wire::ServerToRunnerUsageConfig)

WIRE_KIND_CARRIES(UsageRefresh, "usage.refresh", Wire::ServerToRunnerUsageRefresh)

WIRE_KIND_CARRIES(ThumbsWatch, "thumbs.watch", Wire::ServerToRunnerThumbsWatch)

#undef TARVO_INBOUND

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
