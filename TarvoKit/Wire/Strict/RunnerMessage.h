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

// A kind whose record the kit declares: the record's keys sit beside "type".
#define TARVO_WIRE_CARRIES(Name, tag, Record)                                                               \
    struct Name : Record {                                                                                 \
        static constexpr std::string_view type = tag;                                                      \
    };                                                                                                     \
    BOOST_DESCRIBE_STRUCT(Name, (Record), ())

TARVO_WIRE_CARRIES(Hello, "hello", Wire::RunnerMessageHello)

TARVO_WIRE_CARRIES(Capabilities, "capabilities", Wire::RunnerMessageCapabilities)

TARVO_WIRE_CARRIES(HealthReport, "health", Wire::RunnerMessageHealth)

TARVO_WIRE_CARRIES(SessionOpened, "session.opened", Wire::RunnerMessageSessionOpened)

TARVO_WIRE_CARRIES(SessionError, "session.error", Wire::RunnerMessageSessionError)

TARVO_WIRE_CARRIES(SessionEnded, "session.ended", Wire::RunnerMessageSessionEnded)

TARVO_WIRE_CARRIES(SessionActivity, "session.activity", Wire::RunnerMessageSessionActivity)

TARVO_WIRE_CARRIES(SessionEvents, "session.events", Wire::RunnerMessageSessionEvents)

TARVO_WIRE_CARRIES(SessionReplay, "session.replay", Wire::RunnerMessageSessionReplay)

TARVO_WIRE_CARRIES(UpdateStatus, "update.status", Wire::RunnerMessageUpdateStatus)

TARVO_WIRE_CARRIES(AgentLogin, "agent.login_status", Wire::RunnerMessageAgentLoginStatus)

TARVO_WIRE_CARRIES(Usage, "usage", Wire::RunnerMessageUsage)

TARVO_WIRE_CARRIES(SessionCostReport, "session.cost", Wire::RunnerMessageSessionCost)

TARVO_WIRE_CARRIES(McpRequest, "mcp.request", Wire::RunnerMessageMcpRequest)

TARVO_WIRE_CARRIES(TaskStarted, "task.started", Wire::RunnerMessageTaskStarted)

TARVO_WIRE_CARRIES(TaskFinished, "task.finished", Wire::RunnerMessageTaskFinished)

TARVO_WIRE_CARRIES(TaskChecksProved, "task.checks_proved", Wire::RunnerMessageTaskChecksProved)

TARVO_WIRE_CARRIES(TaskDiff, "task.diff", Wire::RunnerMessageTaskDiff)

TARVO_WIRE_CARRIES(TaskMerged, "task.merged", Wire::RunnerMessageTaskMerged)

TARVO_WIRE_CARRIES(TaskMergeCheck, "task.merge_check", Wire::RunnerMessageTaskMergeCheck)

TARVO_WIRE_CARRIES(TaskHandedOff, "task.handed_off", Wire::RunnerMessageTaskHandedOff)

TARVO_WIRE_CARRIES(DraftProgress, "draft.progress", Wire::RunnerMessageDraftProgress)

TARVO_WIRE_CARRIES(DraftDone, "draft.done", Wire::RunnerMessageDraftDone)

TARVO_WIRE_CARRIES(TaskProgress, "task.progress", Wire::RunnerMessageTaskProgress)

TARVO_WIRE_CARRIES(TaskCleaned, "task.cleaned", Wire::RunnerMessageTaskCleaned)

TARVO_WIRE_CARRIES(TaskTokenRequest, "task.token_request", Wire::RunnerMessageTaskTokenRequest)

TARVO_WIRE_CARRIES(SecretsRequest, "secrets.request", Wire::RunnerMessageSecretsRequest)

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
