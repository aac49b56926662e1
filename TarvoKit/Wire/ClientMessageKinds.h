#pragma once

// The table of every message the app sends to the factory: one row per kind, its string and its
// payload record. The union ClientMessage is built from it; a single message can also be written
// from its payload alone (OutboundMessage.h), which needs the table but not the union.

#include <TarvoKit/Wire/ClientMessageDocs.h>
#include <TarvoKit/Wire/ClientMessageGoals.h>
#include <TarvoKit/Wire/ClientMessageSessions.h>
#include <TarvoKit/Wire/ClientMessageSettings.h>
#include <TarvoKit/Wire/ClientMessageTasks.h>
#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Union.h>

#include <boost/mp11/list.hpp>

namespace Wire {

// The three kinds that carry nothing beside "type".
struct ClientMessageSubscribe {};
BOOST_DESCRIBE_STRUCT(ClientMessageSubscribe, (), ())
struct ClientMessagePushDevices {};
BOOST_DESCRIBE_STRUCT(ClientMessagePushDevices, (), ())
struct ClientMessageReposRefresh {};
BOOST_DESCRIBE_STRUCT(ClientMessageReposRefresh, (), ())

using ClientMessageKinds = boost::mp11::mp_list<
    Kind<"subscribe", ClientMessageSubscribe>,
    Kind<"note.save", ClientMessageNoteSave>,
    Kind<"intake.attach", ClientMessageIntakeAttach>,
    Kind<"intake.ask", ClientMessageIntakeAsk>,
    Kind<"intake.decline", ClientMessageIntakeDecline>,
    Kind<"note.delete", ClientMessageNoteDelete>,
    Kind<"doc.create", ClientMessageDocCreate>,
    Kind<"doc.rename", ClientMessageDocRename>,
    Kind<"doc.archive", ClientMessageDocArchive>,
    Kind<"doc.move", ClientMessageDocMove>,
    Kind<"doc.comment", ClientMessageDocComment>,
    Kind<"doc.ask", ClientMessageDocAsk>,
    Kind<"doc.agentStop", ClientMessageDocAgentStop>,
    Kind<"doc.resolve", ClientMessageDocResolve>,
    Kind<"doc.reopen", ClientMessageDocReopen>,
    Kind<"doc.suggestion", ClientMessageDocSuggestion>,
    Kind<"doc.threads", ClientMessageDocThreads>,
    Kind<"decision.propose", ClientMessageDecisionPropose>,
    Kind<"decision.edit", ClientMessageDecisionEdit>,
    Kind<"decision.accept", ClientMessageDecisionAccept>,
    Kind<"decision.reject", ClientMessageDecisionReject>,
    Kind<"memory.edit", ClientMessageMemoryEdit>,
    Kind<"memory.status", ClientMessageMemoryStatus>,
    Kind<"decision.log", ClientMessageDecisionLog>,
    Kind<"doc.makeTasks", ClientMessageDocMakeTasks>,
    Kind<"presence", ClientMessagePresence>,
    Kind<"session.open", ClientMessageSessionOpen>,
    Kind<"session.attach", ClientMessageSessionAttach>,
    Kind<"session.detach", ClientMessageSessionDetach>,
    Kind<"session.subscribeEvents", ClientMessageSessionSubscribeEvents>,
    Kind<"session.unsubscribeEvents", ClientMessageSessionUnsubscribeEvents>,
    Kind<"session.sendInput", ClientMessageSessionSendInput>,
    Kind<"session.resize", ClientMessageSessionResize>,
    Kind<"session.kill", ClientMessageSessionKill>,
    Kind<"session.share", ClientMessageSessionShare>,
    Kind<"goal.save", ClientMessageGoalSave>,
    Kind<"draft.start", ClientMessageDraftStart>,
    Kind<"draft.goal", ClientMessageDraftGoal>,
    Kind<"draft.cancel", ClientMessageDraftCancel>,
    Kind<"goal.scout", ClientMessageGoalScout>,
    Kind<"recurring.save", ClientMessageRecurringSave>,
    Kind<"recurring.delete", ClientMessageRecurringDelete>,
    Kind<"recurring.pause", ClientMessageRecurringPause>,
    Kind<"recurring.runNow", ClientMessageRecurringRunNow>,
    Kind<"repo.setup.start", ClientMessageRepoSetupStart>,
    Kind<"repo.setup.cancel", ClientMessageRepoSetupCancel>,
    Kind<"quietHours.set", ClientMessageQuietHoursSet>,
    Kind<"push.register", ClientMessagePushRegister>,
    Kind<"push.unregister", ClientMessagePushUnregister>,
    Kind<"push.devices", ClientMessagePushDevices>,
    Kind<"goal.follow", ClientMessageGoalFollow>,
    Kind<"goal.archive", ClientMessageGoalArchive>,
    Kind<"machine.settings", ClientMessageMachineSettings>,
    Kind<"machine.rename", ClientMessageMachineRename>,
    Kind<"machine.update", ClientMessageMachineUpdate>,
    Kind<"machine.agent_login", ClientMessageMachineAgentLogin>,
    Kind<"runner.check", ClientMessageRunnerCheck>,
    Kind<"policy.save", ClientMessagePolicySave>,
    Kind<"prompts.save", ClientMessagePromptsSave>,
    Kind<"admins.grant", ClientMessageAdminsGrant>,
    Kind<"admins.revoke", ClientMessageAdminsRevoke>,
    Kind<"members.revoke", ClientMessageMembersRevoke>,
    Kind<"connectors.save", ClientMessageConnectorsSave>,
    Kind<"integrations.save", ClientMessageIntegrationsSave>,
    Kind<"integrations.test", ClientMessageIntegrationsTest>,
    Kind<"repos.refresh", ClientMessageReposRefresh>,
    Kind<"repos.add", ClientMessageReposAdd>,
    Kind<"repos.remove", ClientMessageReposRemove>,
    Kind<"repos.owners.set", ClientMessageReposOwnersSet>,
    Kind<"secrets.set", ClientMessageSecretsSet>,
    Kind<"secrets.delete", ClientMessageSecretsDelete>,
    Kind<"repos.holdMerges", ClientMessageReposHoldMerges>,
    Kind<"repos.releaseMerges", ClientMessageReposReleaseMerges>,
    Kind<"repos.scripts.set", ClientMessageReposScriptsSet>,
    Kind<"goal.acceptRisk", ClientMessageGoalAcceptRisk>,
    Kind<"task.create", ClientMessageTaskCreate>,
    Kind<"task.edit", ClientMessageTaskEdit>,
    Kind<"task.followUp", ClientMessageTaskFollowUp>,
    Kind<"task.assign", ClientMessageTaskAssign>,
    Kind<"task.requestReviewers", ClientMessageTaskRequestReviewers>,
    Kind<"task.moveGoal", ClientMessageTaskMoveGoal>,
    Kind<"task.plan", ClientMessageTaskPlan>,
    Kind<"task.backlog", ClientMessageTaskBacklog>,
    Kind<"task.comment", ClientMessageTaskComment>,
    Kind<"task.waiveCheck", ClientMessageTaskWaiveCheck>,
    Kind<"task.steer", ClientMessageTaskSteer>,
    Kind<"task.review", ClientMessageTaskReview>,
    Kind<"task.approvePlan", ClientMessageTaskApprovePlan>,
    Kind<"task.answer", ClientMessageTaskAnswer>,
    Kind<"task.answerPrompt", ClientMessageTaskAnswerPrompt>,
    Kind<"task.resolveHand", ClientMessageTaskResolveHand>,
    Kind<"task.approveChanges", ClientMessageTaskApproveChanges>,
    Kind<"task.requestReview", ClientMessageTaskRequestReview>,
    Kind<"task.merge", ClientMessageTaskMerge>,
    Kind<"task.holdMerge", ClientMessageTaskHoldMerge>,
    Kind<"task.cancel", ClientMessageTaskCancel>,
    Kind<"task.retry", ClientMessageTaskRetry>,
    Kind<"task.queue", ClientMessageTaskQueue>,
    Kind<"task.rankDraft", ClientMessageTaskRankDraft>,
    Kind<"task.rerunChecks", ClientMessageTaskRerunChecks>,
    Kind<"task.fixChecks", ClientMessageTaskFixChecks>,
    Kind<"task.recheckGitHub", ClientMessageTaskRecheckGitHub>,
    Kind<"task.rerunCheck", ClientMessageTaskRerunCheck>,
    Kind<"task.checkLog", ClientMessageTaskCheckLog>,
    Kind<"task.split", ClientMessageTaskSplit>,
    Kind<"task.move", ClientMessageTaskMove>,
    Kind<"task.checkedIt", ClientMessageTaskCheckedIt>,
    Kind<"task.mockupChange", ClientMessageTaskMockupChange>,
    Kind<"stats.get", ClientMessageStatsGet>,
    Kind<"report.get", ClientMessageReportGet>,
    Kind<"tasks.older", ClientMessageTasksOlder>,
    Kind<"task.get", ClientMessageTaskGet>>;

} // namespace Wire

WIRE_CODING(Wire::ClientMessageSubscribe)
WIRE_CODING(Wire::ClientMessagePushDevices)
WIRE_CODING(Wire::ClientMessageReposRefresh)
