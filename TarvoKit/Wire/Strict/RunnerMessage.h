#pragma once
// The union of runner-to-factory messages shared with the app's mirror: 27 kinds, each one JSON object
// with "type" first and its keys beside it.
#include <TarvoKit/Wire/RunnerMessageRequests.h>
#include <TarvoKit/Wire/RunnerMessageRunnerReports.h>
#include <TarvoKit/Wire/RunnerMessageSessionReports.h>
#include <TarvoKit/Wire/RunnerMessageTaskReports.h>
#include <TarvoKit/Wire/Strict/SessionEvent.h>
#include <TarvoKit/Wire/Strict/Write.h>

#include <boost/describe/class.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wire {

namespace message {

// Kinds whose record the kit declares.
WIRE_KIND_CARRIES(Hello, "hello", Wire::RunnerMessageHello)

WIRE_KIND_CARRIES(Capabilities, "capabilities", Wire::RunnerMessageCapabilities)

WIRE_KIND_CARRIES(HealthReport, "health", Wire::RunnerMessageHealth)

WIRE_KIND_CARRIES(SessionOpened, "session.opened", Wire::RunnerMessageSessionOpened)

WIRE_KIND_CARRIES(SessionError, "session.error", Wire::RunnerMessageSessionError)

WIRE_KIND_CARRIES(SessionEnded, "session.ended", Wire::RunnerMessageSessionEnded)

WIRE_KIND_CARRIES(SessionActivity, "session.activity", Wire::RunnerMessageSessionActivity)

WIRE_KIND_CARRIES(SessionEvents, "session.events", Wire::RunnerMessageSessionEvents)

WIRE_KIND_CARRIES(SessionReplay, "session.replay", Wire::RunnerMessageSessionReplay)

WIRE_KIND_CARRIES(UpdateStatus, "update.status", Wire::RunnerMessageUpdateStatus)

WIRE_KIND_CARRIES(AgentLogin, "agent.login_status", Wire::RunnerMessageAgentLoginStatus)

WIRE_KIND_CARRIES(Usage, "usage", Wire::RunnerMessageUsage)

WIRE_KIND_CARRIES(SessionCostReport, "session.cost", Wire::RunnerMessageSessionCost)

WIRE_KIND_CARRIES(McpRequest, "mcp.request", Wire::RunnerMessageMcpRequest)

WIRE_KIND_CARRIES(TaskStarted, "task.started", Wire::RunnerMessageTaskStarted)

WIRE_KIND_CARRIES(TaskFinished, "task.finished", Wire::RunnerMessageTaskFinished)

WIRE_KIND_CARRIES(TaskChecksProved, "task.checks_proved", Wire::RunnerMessageTaskChecksProved)

WIRE_KIND_CARRIES(TaskDiff, "task.diff", Wire::RunnerMessageTaskDiff)

WIRE_KIND_CARRIES(TaskMerged, "task.merged", Wire::RunnerMessageTaskMerged)

WIRE_KIND_CARRIES(TaskMergeCheck, "task.merge_check", Wire::RunnerMessageTaskMergeCheck)

WIRE_KIND_CARRIES(TaskHandedOff, "task.handed_off", Wire::RunnerMessageTaskHandedOff)

WIRE_KIND_CARRIES(DraftProgress, "draft.progress", Wire::RunnerMessageDraftProgress)

WIRE_KIND_CARRIES(DraftDone, "draft.done", Wire::RunnerMessageDraftDone)

WIRE_KIND_CARRIES(TaskProgress, "task.progress", Wire::RunnerMessageTaskProgress)

WIRE_KIND_CARRIES(TaskCleaned, "task.cleaned", Wire::RunnerMessageTaskCleaned)

WIRE_KIND_CARRIES(TaskTokenRequest, "task.token_request", Wire::RunnerMessageTaskTokenRequest)

WIRE_KIND_CARRIES(SecretsRequest, "secrets.request", Wire::RunnerMessageSecretsRequest)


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
