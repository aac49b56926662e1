#pragma once

// Payloads of the client messages that act on one task, deal with its checks, and ask the factory
// for task data, statistics and day reports. Each record's keys stand beside "type" in the message.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/PullRequests.h>
#include <TarvoKit/Wire/ReviewThreads.h>
#include <TarvoKit/Wire/TaskRisk.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ClientMessageTaskCreate {
    // Id of the goal the new task belongs to.
    std::string goal;
    std::string title;
    std::string brief;
    // True: the task may run on teammates' machines.
    bool shareable = false;
    // True: straight to planning; false: saved as a draft.
    bool plan = false;
    std::vector<TicketLink> tickets;
    std::optional<std::string> agent;
    // The intake request the task was made from.
    std::optional<std::string> intake;
    std::optional<std::string> repo;
    std::optional<std::vector<std::string>> after;
    std::optional<std::string> effort;
    std::optional<Priority> priority;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskCreate, (),
    (goal, title, brief, shareable, plan, tickets, agent, intake, repo, after, effort, priority))

// Only the fields an action changes are present; an empty `effort` leaves the effort, an empty
// `model` means the agent's default model, and `after` replaces the whole list.
struct ClientMessageTaskEdit {
    std::string id;
    std::optional<std::string> title;
    std::optional<std::string> brief;
    std::optional<bool> shareable;
    std::optional<std::string> repo;
    std::optional<std::string> effort;
    std::optional<std::string> agent;
    std::optional<std::string> model;
    std::optional<Priority> priority;
    std::optional<bool> clearPriority;
    std::optional<std::vector<std::string>> after;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskEdit, (),
    (id, title, brief, shareable, repo, effort, agent, model, priority, clearPriority, after))

struct ClientMessageTaskFollowUp {
    std::string id;
    std::vector<FollowUpItem> items;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskFollowUp, (), (id, items))

struct ClientMessageTaskAssign {
    std::string id;
    // Member id of the new owner.
    std::string owner;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskAssign, (), (id, owner))

struct ClientMessageTaskRequestReviewers {
    std::string id;
    std::vector<std::string> add;
    std::vector<std::string> remove;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskRequestReviewers, (), (id, add, remove))

struct ClientMessageTaskMoveGoal {
    std::string id;
    std::string goal;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskMoveGoal, (), (id, goal))

struct ClientMessageTaskPlan {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskPlan, (), (id))

struct ClientMessageTaskBacklog {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskBacklog, (), (id))

struct ClientMessageTaskComment {
    std::string id;
    std::string text;
    std::optional<std::string> anchor;
    // The comment this one answers; absent starts a thread.
    std::optional<std::string> replyTo;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskComment, (), (id, text, anchor, replyTo))

struct ClientMessageTaskWaiveCheck {
    std::string id;
    // The command of the check that was not run.
    std::string command;
    std::string note;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskWaiveCheck, (), (id, command, note))

struct ClientMessageTaskSteer {
    std::string id;
    std::string text;
    std::optional<std::string> anchor;
    // True when the person asked the agent to stop after its current edit rather than at the next
    // step; absent otherwise, so a factory that predates the choice reads the message as before.
    std::optional<bool> interrupt;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskSteer, (), (id, text, anchor, interrupt))

struct ClientMessageTaskReview {
    std::string id;
    std::vector<ReviewNote> notes;
    std::optional<std::string> summary;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskReview, (), (id, notes, summary))

struct ClientMessageTaskApprovePlan {
    std::string id;
    // True when the approver keeps the current title over the plan's suggestion.
    std::optional<bool> keepTitle;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskApprovePlan, (), (id, keepTitle))

struct ClientMessageTaskAnswer {
    std::string id;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskAnswer, (), (id, text))

struct ClientMessageTaskAnswerPrompt {
    std::string id;
    PromptChoice choice = PromptChoice::yes;
    // The `at` of the waiting activity the answer was given for: the factory answers the agent only
    // while that prompt is still the one it waits on, so a late answer never approves a later prompt.
    std::optional<std::uint64_t> promptAt;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskAnswerPrompt, (), (id, choice, promptAt))

struct ClientMessageTaskResolveHand {
    std::string id;
    // Title of the option chosen among those the hand offered.
    std::optional<std::string> option;
    std::string note;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskResolveHand, (), (id, option, note))

struct ClientMessageTaskApproveChanges {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskApproveChanges, (), (id))

struct ClientMessageTaskRequestReview {
    std::string id;
    std::string focus;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskRequestReview, (), (id, focus))

struct ClientMessageTaskMerge {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskMerge, (), (id))

struct ClientMessageTaskHoldMerge {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskHoldMerge, (), (id))

struct ClientMessageTaskCancel {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskCancel, (), (id))

struct ClientMessageTaskRetry {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskRetry, (), (id))

struct ClientMessageTaskQueue {
    std::string id;
    // "top", or the id of the task to stand before; absent means the end of the queue.
    std::optional<std::string> before;
    // Milliseconds since 1970.
    std::optional<std::uint64_t> startAt;
    std::optional<bool> clearSchedule;
    // Start even when the machine has no free slot.
    std::optional<bool> force;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskQueue, (), (id, before, startAt, clearSchedule, force))

struct ClientMessageTaskRankDraft {
    std::string id;
    // "top", or the id of the draft to stand before; absent means the end.
    std::optional<std::string> before;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskRankDraft, (), (id, before))

struct ClientMessageTaskRerunChecks {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskRerunChecks, (), (id))

struct ClientMessageTaskFixChecks {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskFixChecks, (), (id))

struct ClientMessageTaskRecheckGitHub {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskRecheckGitHub, (), (id))

struct ClientMessageTaskRerunCheck {
    std::string id;
    // The CI check's name.
    std::string check;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskRerunCheck, (), (id, check))

struct ClientMessageTaskCheckLog {
    std::string id;
    std::string check;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskCheckLog, (), (id, check))

struct ClientMessageTaskSplit {
    std::string id;
    std::uint32_t parts = 0;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskSplit, (), (id, parts))

struct ClientMessageTaskMove {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskMove, (), (id))

struct ClientMessageTaskCheckedIt {
    std::string id;
    // Position of the attested criterion in the task's done-when list, from 0.
    std::uint32_t item = 0;
    std::optional<std::string> note;
    // The criterion as the person read it: a list that changed since leaves the factory a position
    // that names another criterion, and the text lets it refuse the sign-off instead.
    std::optional<std::string> text;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskCheckedIt, (), (id, item, note, text))

struct ClientMessageTaskMockupChange {
    std::string id;
    std::string mockup;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskMockupChange, (), (id, mockup, text))

struct ClientMessageStatsGet {
    std::uint32_t days = 0;
    std::optional<std::string> goal;
    // IANA time-zone name in which days are counted.
    std::optional<std::string> tz;
};
BOOST_DESCRIBE_STRUCT(ClientMessageStatsGet, (), (days, goal, tz))

// The reported day, from its start to the start of the next day, in milliseconds since 1970.
struct ClientMessageReportGet {
    std::uint64_t since = 0;
    std::uint64_t until = 0;
};
BOOST_DESCRIBE_STRUCT(ClientMessageReportGet, (), (since, until))

// `before` and `beforeId` together are the paging cursor of the previous page.
struct ClientMessageTasksOlder {
    std::optional<std::string> goal;
    std::optional<std::uint64_t> before;
    std::optional<std::string> beforeId;
    std::optional<std::uint32_t> limit;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTasksOlder, (), (goal, before, beforeId, limit))

struct ClientMessageTaskGet {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(ClientMessageTaskGet, (), (id))

} // namespace Wire

WIRE_DEFAULTS(Wire::ClientMessageTaskCreate, tickets)
WIRE_DEFAULTS(Wire::ClientMessageTaskFollowUp, items)
WIRE_DEFAULTS(Wire::ClientMessageTaskRequestReviewers, add, remove)
WIRE_DEFAULTS(Wire::ClientMessageTaskReview, notes)

WIRE_CODING(Wire::ClientMessageTaskCreate)
WIRE_CODING(Wire::ClientMessageTaskEdit)
WIRE_CODING(Wire::ClientMessageTaskFollowUp)
WIRE_CODING(Wire::ClientMessageTaskAssign)
WIRE_CODING(Wire::ClientMessageTaskRequestReviewers)
WIRE_CODING(Wire::ClientMessageTaskMoveGoal)
WIRE_CODING(Wire::ClientMessageTaskPlan)
WIRE_CODING(Wire::ClientMessageTaskBacklog)
WIRE_CODING(Wire::ClientMessageTaskComment)
WIRE_CODING(Wire::ClientMessageTaskWaiveCheck)
WIRE_CODING(Wire::ClientMessageTaskSteer)
WIRE_CODING(Wire::ClientMessageTaskReview)
WIRE_CODING(Wire::ClientMessageTaskApprovePlan)
WIRE_CODING(Wire::ClientMessageTaskAnswer)
WIRE_CODING(Wire::ClientMessageTaskAnswerPrompt)
WIRE_CODING(Wire::ClientMessageTaskResolveHand)
WIRE_CODING(Wire::ClientMessageTaskApproveChanges)
WIRE_CODING(Wire::ClientMessageTaskRequestReview)
WIRE_CODING(Wire::ClientMessageTaskMerge)
WIRE_CODING(Wire::ClientMessageTaskHoldMerge)
WIRE_CODING(Wire::ClientMessageTaskCancel)
WIRE_CODING(Wire::ClientMessageTaskRetry)
WIRE_CODING(Wire::ClientMessageTaskQueue)
WIRE_CODING(Wire::ClientMessageTaskRankDraft)
WIRE_CODING(Wire::ClientMessageTaskRerunChecks)
WIRE_CODING(Wire::ClientMessageTaskFixChecks)
WIRE_CODING(Wire::ClientMessageTaskRecheckGitHub)
WIRE_CODING(Wire::ClientMessageTaskRerunCheck)
WIRE_CODING(Wire::ClientMessageTaskCheckLog)
WIRE_CODING(Wire::ClientMessageTaskSplit)
WIRE_CODING(Wire::ClientMessageTaskMove)
WIRE_CODING(Wire::ClientMessageTaskCheckedIt)
WIRE_CODING(Wire::ClientMessageTaskMockupChange)
WIRE_CODING(Wire::ClientMessageStatsGet)
WIRE_CODING(Wire::ClientMessageReportGet)
WIRE_CODING(Wire::ClientMessageTasksOlder)
WIRE_CODING(Wire::ClientMessageTaskGet)
