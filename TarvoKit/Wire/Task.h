#pragma once

// The protocol's record of one task, identified by `id`, owning by value everything hung on it.
// Thirteen fields are required, fifteen lists read a missing key or null as empty, and the other
// thirty-four are optional.
// Its optional texts are Texts: absent, each takes 16 bytes where an optional string took 40, in
// every one of the thousands of tasks held.

#include <TarvoKit/Wire/Artifacts.h>
#include <TarvoKit/Wire/Boxed.h>
#include <TarvoKit/Wire/Checks.h>
#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/PullRequests.h>
#include <TarvoKit/Wire/Reviews.h>
#include <TarvoKit/Wire/TaskComments.h>
#include <TarvoKit/Wire/TaskEvents.h>
#include <TarvoKit/Wire/TaskRisk.h>
#include <TarvoKit/Wire/Text.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// The first 37 fields of a task. Boost.Describe lists at most 52 members per struct, so the task's
// 62 fields are split here; these come first in coding, equality and hashing.
struct TaskHead {
    std::string id;
    // The id of the goal the task belongs to.
    std::string goal;
    std::string title;
    TaskState state = TaskState::drafting;
    std::string owner;
    // Shared with the app's copy of the task.
    Text brief;
    std::uint64_t createdAt = 0;
    std::uint64_t updatedAt = 0;
    std::vector<PlanStep> plan;
    std::uint32_t planVersion = 0;
    std::optional<Text> planSummary;
    std::optional<Text> suggestedTitle;
    std::vector<DoneItem> doneWhen;
    // Members who approved the plan, and how many approvals it needs.
    std::vector<std::string> approvals;
    std::uint32_t approvalsNeeded = 0;
    // Members who signed the built change off, and how many reviews it needs.
    std::vector<std::string> reviews;
    std::uint32_t reviewsNeeded = 0;
    // Members asked to review the change or approve the plan.
    std::vector<std::string> requested;
    std::vector<Comment> comments;
    std::vector<ChangeRequest> changes;
    std::vector<TaskEvent> events;
    std::vector<StageSpan> stages;
    Boxed<Question> question;
    Boxed<Hand> hand;
    Boxed<Worker> worker;
    std::optional<Text> liveLog;
    // The id of the intake request the task was made from.
    std::optional<Text> intake;
    // What the task is waiting for, as a short text.
    std::optional<Text> waiting;
    Boxed<PullRequest> pr;
    std::optional<Diff> diff;
    std::optional<Footprint> footprint;
    Boxed<Risk> risk;
    Boxed<AutoReview> autoReview;
    std::vector<Mockup> mockups;
    std::vector<Diagram> diagrams;
    std::vector<Artifact> artifacts;
    std::vector<TicketLink> tickets;
};
BOOST_DESCRIBE_STRUCT(TaskHead, (),
    (id, goal, title, state, owner, brief, createdAt, updatedAt, plan, planVersion, planSummary, suggestedTitle,
        doneWhen, approvals, approvalsNeeded, reviews, reviewsNeeded, requested, comments, changes, events, stages,
        question, hand, worker, liveLog, intake, waiting, pr, diff, footprint, risk, autoReview, mockups, diagrams,
        artifacts, tickets))

struct Task : TaskHead {
    // True when the task may also run in the slots owners open to their teammates.
    bool shareable = false;
    std::string agent;
    std::optional<Text> model;
    std::optional<Text> branch;
    std::optional<Text> machine;
    std::optional<Text> splitFrom;
    std::optional<Text> scoutedFrom;
    std::optional<Text> repo;
    // Ids of the tasks this one builds on and waits for.
    std::vector<std::string> after;
    std::vector<FollowUp> followUps;
    std::optional<double> queueRank;
    std::optional<double> draftRank;
    std::optional<std::uint64_t> startAt;
    // None (never given), false and true are three different values.
    std::optional<bool> force;
    std::optional<Text> effort;
    std::optional<Priority> priority;
    std::optional<Text> followUpOf;
    Boxed<TaskDocSource> fromDoc;
    std::optional<std::uint64_t> mergeAt;
    Boxed<MergeForecast> mergeForecast;
    Boxed<Classification> classification;
    Boxed<Findings> findings;
    // Requirement tags; written "requires". None and an empty list differ.
    std::optional<std::vector<std::string>> requires_;
    Boxed<AppleChecks> appleChecks;
    // None and an empty list differ.
    std::optional<std::vector<TaskNotRun>> checksNotRun;
};
BOOST_DESCRIBE_STRUCT(Task, (TaskHead),
    (shareable, agent, model, branch, machine, splitFrom, scoutedFrom, repo, after, followUps, queueRank, draftRank,
        startAt, force, effort, priority, followUpOf, fromDoc, mergeAt, mergeForecast, classification, findings,
        requires_, appleChecks, checksNotRun))

} // namespace Wire

WIRE_DEFAULTS(Wire::Task, plan, doneWhen, approvals, reviews, requested, comments, changes, events, stages, mockups,
    diagrams, artifacts, tickets, after, followUps)

WIRE_CODING(Wire::Task)
