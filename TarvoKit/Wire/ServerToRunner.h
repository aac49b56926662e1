#pragma once

// One message the factory sends to a runner over the runner socket, as one JSON object: "type"
// names the kind and the payload's keys stand beside it. A kind missing from the table reads as
// an unknown kind that keeps only its name, and writes back as "type" alone.

#include <TarvoKit/Wire/ServerToRunnerDraftOrders.h>
#include <TarvoKit/Wire/ServerToRunnerRunnerOrders.h>
#include <TarvoKit/Wire/ServerToRunnerSessionOrders.h>
#include <TarvoKit/Wire/ServerToRunnerTaskOrders.h>
#include <TarvoKit/Wire/Union.h>

namespace Wire {

struct ServerToRunner : TaggedUnion<ServerToRunner,
                            Kind<"session.open", ServerToRunnerSessionOpen>,
                            Kind<"session.resize", ServerToRunnerSessionResize>,
                            Kind<"session.kill", ServerToRunnerSessionKill>,
                            Kind<"session.events.subscribe", ServerToRunnerSessionEventsSubscribe>,
                            Kind<"session.input", ServerToRunnerSessionInput>,
                            Kind<"session.replay", ServerToRunnerSessionReplay>,
                            Kind<"runner.update", ServerToRunnerRunnerUpdate>,
                            Kind<"agent.login", ServerToRunnerAgentLogin>,
                            Kind<"runner.restart", ServerToRunnerRunnerRestart>,
                            Kind<"mcp.response", ServerToRunnerMcpResponse>,
                            Kind<"task.finish", ServerToRunnerTaskFinish>,
                            Kind<"task.prove_checks", ServerToRunnerTaskProveChecks>,
                            Kind<"task.diff", ServerToRunnerTaskDiff>,
                            Kind<"task.merge_check", ServerToRunnerTaskMergeCheck>,
                            Kind<"task.merge", ServerToRunnerTaskMerge>,
                            Kind<"task.handoff", ServerToRunnerTaskHandoff>,
                            Kind<"draft.run", ServerToRunnerDraftRun>,
                            Kind<"draft.cancel", ServerToRunnerDraftCancel>,
                            Kind<"task.cleanup", ServerToRunnerTaskCleanup>,
                            Kind<"task.token", ServerToRunnerTaskToken>,
                            Kind<"secrets.reply", ServerToRunnerSecretsReply>> {
    using TaggedUnion::TaggedUnion;
    static constexpr bool keepsUnknownFields = false;
    WIRE_UNION_MEMBERS(ServerToRunner)
};
WIRE_UNION(ServerToRunner)

} // namespace Wire

WIRE_CODING(Wire::ServerToRunner)
