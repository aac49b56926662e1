#pragma once

// One message a runner sends to the factory over the runner socket, as one JSON object: "type"
// names the kind and the payload's keys stand beside it. A kind missing from the table reads as
// an unknown kind that keeps only its name, and writes back as "type" alone.

#include <TarvoKit/Wire/RunnerMessageRequests.h>
#include <TarvoKit/Wire/RunnerMessageRunnerReports.h>
#include <TarvoKit/Wire/RunnerMessageSessionReports.h>
#include <TarvoKit/Wire/RunnerMessageTaskReports.h>
#include <TarvoKit/Wire/Union.h>

namespace Wire {

struct RunnerMessage : TaggedUnion<RunnerMessage,
                           Kind<"hello", RunnerMessageHello>,
                           Kind<"capabilities", RunnerMessageCapabilities>,
                           Kind<"health", RunnerMessageHealth>,
                           Kind<"session.opened", RunnerMessageSessionOpened>,
                           Kind<"session.error", RunnerMessageSessionError>,
                           Kind<"session.ended", RunnerMessageSessionEnded>,
                           Kind<"session.activity", RunnerMessageSessionActivity>,
                           Kind<"session.events", RunnerMessageSessionEvents>,
                           Kind<"session.replay", RunnerMessageSessionReplay>,
                           Kind<"update.status", RunnerMessageUpdateStatus>,
                           Kind<"agent.login_status", RunnerMessageAgentLoginStatus>,
                           Kind<"usage", RunnerMessageUsage>,
                           Kind<"session.cost", RunnerMessageSessionCost>,
                           Kind<"mcp.request", RunnerMessageMcpRequest>,
                           Kind<"task.started", RunnerMessageTaskStarted>,
                           Kind<"task.finished", RunnerMessageTaskFinished>,
                           Kind<"task.checks_proved", RunnerMessageTaskChecksProved>,
                           Kind<"task.diff", RunnerMessageTaskDiff>,
                           Kind<"task.merged", RunnerMessageTaskMerged>,
                           Kind<"task.merge_check", RunnerMessageTaskMergeCheck>,
                           Kind<"task.handed_off", RunnerMessageTaskHandedOff>,
                           Kind<"draft.progress", RunnerMessageDraftProgress>,
                           Kind<"draft.done", RunnerMessageDraftDone>,
                           Kind<"task.progress", RunnerMessageTaskProgress>,
                           Kind<"task.cleaned", RunnerMessageTaskCleaned>,
                           Kind<"task.token_request", RunnerMessageTaskTokenRequest>,
                           Kind<"secrets.request", RunnerMessageSecretsRequest>> {
    using TaggedUnion::TaggedUnion;
    static constexpr bool keepsUnknownFields = false;
    WIRE_UNION_MEMBERS(RunnerMessage)
};
WIRE_UNION(RunnerMessage)

} // namespace Wire

WIRE_CODING(Wire::RunnerMessage)
