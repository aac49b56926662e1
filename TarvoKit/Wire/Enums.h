#pragma once

// Every closed vocabulary of the factory protocol. Each case's raw string is its name (a trailing
// underscore only avoids a C++ keyword); any other string is kept in the catch-all.

#include <TarvoKit/Wire/StringEnum.h>

namespace Wire {

// Tasks, plans, reviews and proofs.
WIRE_STRING_ENUM(TaskState, drafting, planning, awaitingApproval, backlog, building, reviewing, merged, cancelled, closed)
WIRE_STRING_ENUM(StageWait, queued, hand, question)
WIRE_STRING_ENUM(Role, planner, builder, reviewer)
WIRE_STRING_ENUM(StepProgress, done, active, pending)
WIRE_STRING_ENUM(ProofKind, screenshot, video, terminal, tests)
WIRE_STRING_ENUM(ProofStatus, pending, proving, proven, failed)
WIRE_STRING_ENUM(ChangeStatus, queued, applying, applied)
WIRE_STRING_ENUM(AskKind, question, hand, prompt)
WIRE_STRING_ENUM(HandReason, reviewLoop, proofBurden, needsInput, overBudget, sessionEnded, mergeFailed)
WIRE_STRING_ENUM(ReviewVerdict, changesRequested, passed, escalated, inProgress)
WIRE_STRING_ENUM(CheckVerdict, met, partial, missed)
WIRE_STRING_ENUM(FindingKind, scope, proof, code, risk)
WIRE_STRING_ENUM(Severity, blocker, major, minor)
WIRE_STRING_ENUM(FindingStatus, open, fixed, disputed)
WIRE_STRING_ENUM(Priority, p0, p1, p2, p3)
WIRE_STRING_ENUM(PRState, draft, open, merged, closed)
WIRE_STRING_ENUM(CheckStatus, queued, running, passed, failed)
WIRE_STRING_ENUM(MockupStatus, proposed, approved, changesRequested)
WIRE_STRING_ENUM(ArtifactKind, html, image, svg, pdf, markdown, text, data)
WIRE_STRING_ENUM(RiskLevel, low, medium, high)
WIRE_STRING_ENUM(RiskFactorSource, planner, check, size, acceptance, classifier)
WIRE_STRING_ENUM(NotRunKind, requirement, afterFailure, timedOut)
WIRE_STRING_ENUM(NotRunStatus, open, waived, covered, failed)
WIRE_STRING_ENUM(AppleChecksState, waiting, running, passed, failed)
WIRE_STRING_ENUM(DiffSide, new_, old)

// Sessions, machines and runners.
WIRE_STRING_ENUM(EndCause, exited, killed, signaled, outOfMemory, machineSlept, tmuxLost, runnerUpdated, authExpired, usageLimit, unknown)
WIRE_STRING_ENUM(AgentState, working, waiting, done, idle)
WIRE_STRING_ENUM(TurnState, running, waiting, done, interrupted, error)
WIRE_STRING_ENUM(PromptKind, permission, question)
WIRE_STRING_ENUM(PromptChoice, yes, no)
WIRE_STRING_ENUM(RunnerUpdateState, checking, installing, restarting, updated, upToDate, failed)
WIRE_STRING_ENUM(AgentLoginState, starting, waiting, done, failed, cancelled)
WIRE_STRING_ENUM(GitHubIndicator, none, minor, major, critical, maintenance)

// Organisation, docs, planning and notifications.
WIRE_STRING_ENUM(RepoSource, github, manual)
WIRE_STRING_ENUM(McpTransport, stdio, http)
WIRE_STRING_ENUM(IntegrationKind, slack, linear, jira, langfuse)
WIRE_STRING_ENUM(DocAgentStatus, starting, thinking, working, waiting, done, stopped, failed)
WIRE_STRING_ENUM(DocSuggestionStatus, open, accepted, rejected)
WIRE_STRING_ENUM(DecisionStatus, proposed, accepted, rejected, superseded)
WIRE_STRING_ENUM(DecisionAction, proposed, edited, accepted, rejected, superseded)
WIRE_STRING_ENUM(MemoryScopeKind, org, repo, goal)
WIRE_STRING_ENUM(MemoryKind, fact, convention, gotcha, preference)
WIRE_STRING_ENUM(MemoryStatus, active, proposed, archived)
WIRE_STRING_ENUM(DraftState, choosing, reading, needsGoal, ready, failed)
WIRE_STRING_ENUM(DraftLineKind, text, tool)
WIRE_STRING_ENUM(ScoutState, running, done, failed)
WIRE_STRING_ENUM(RepoSetupState, running, done, failed)
WIRE_STRING_ENUM(RecurringUnit, hours, days, weeks)
WIRE_STRING_ENUM(UnfinishedTasks, cleanup, cancel, finish)
WIRE_STRING_ENUM(PushPlatform, apns, fcm)
WIRE_STRING_ENUM(PushEnvironment, sandbox, production)

} // namespace Wire
