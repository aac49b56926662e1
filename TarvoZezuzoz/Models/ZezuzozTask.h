#pragma once

// The app's record of one task, as every screen shows it. Built by the live conversion from the
// factory's task and by the sample organisation; screens compare tasks by `id`.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/AutoReview.h>
#include <TarvoZezuzoz/Models/HandRaise.h>
#include <TarvoZezuzoz/Models/Mockup.h>
#include <TarvoZezuzoz/Models/PullRequest.h>
#include <TarvoZezuzoz/Models/RiskLevel.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Models/TicketLink.h>

#include <TarvoKit/Wire/Artifacts.h>
#include <TarvoKit/Wire/Boxed.h>
#include <TarvoKit/Wire/Checks.h>
#include <TarvoKit/Wire/TaskEvents.h>
#include <TarvoKit/Wire/Text.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Both days included, counted from the timeline's day 0.
struct DayRange {
    int first = 0;
    int last = 0;

    friend bool operator==(const DayRange&, const DayRange&) = default;
};

struct LineCounts {
    int added = 0;
    int removed = 0;

    friend bool operator==(const LineCounts&, const LineCounts&) = default;
};

// The size of a change; `estimated` when it was guessed before building.
struct Footprint {
    int files = 0;
    int lines = 0;
    bool estimated = false;

    friend bool operator==(const Footprint&, const Footprint&) = default;
};

struct FollowUpWork {
    std::string repo;
    std::string title;
    // The id of the task made for it, once made.
    std::optional<std::string> task;

    friend bool operator==(const FollowUpWork&, const FollowUpWork&) = default;
};

// The parts most tasks never carry (a pull request, a worker, a raised hand, a question, where the
// task was split from, ...) are boxed: absent, each takes a pointer where an optional took the
// whole value, over half of the record, paid by every one of the thousands of tasks held. The
// factory's texts that most tasks do carry (the branch, the machine, the repository) are Texts,
// which share the feed's characters and take half of an optional string.
struct ZezuzozTask {
    // The live agent session working on the task.
    struct Worker {
        // "planner", "builder", "reviewer", or another role word the factory sends.
        std::string role;
        std::string agent;
        std::string machine;
        std::string session;

        friend bool operator==(const Worker&, const Worker&) = default;
    };
    using TimePoint = std::chrono::system_clock::time_point;

    std::string id;
    // The id of the task's goal, and its name as shown.
    std::string goalID;
    std::string goalName;
    std::string title;
    TaskState state = TaskState::drafting;
    std::optional<Agent> agent;
    Agent owner;
    // The status line under the title.
    std::string detail;
    // Share of the plan done, 0 to 1.
    std::optional<double> progress;
    std::optional<LineCounts> diff;
    bool checksFailing = false;
    // The task waits on the signed-in person.
    bool needsYou = false;
    DayRange span;
    // Age of the last change: "now", or a number followed by m, h or d.
    std::string updated;
    // Until when this age and the others the record holds read true; the sample's never change.
    std::chrono::system_clock::time_point agesTrueUntil = std::chrono::system_clock::time_point::max();
    // The feed's own text, shared.
    Wire::Text brief;
    std::vector<PlanStep> plan;
    Wire::Boxed<std::string> question;
    std::vector<std::string> questionOptions;
    // Newest first.
    std::vector<ActivityItem> activity;
    std::vector<Agent> viewers;
    std::vector<Agent> approvals;
    int approvalsNeeded = 1;
    std::vector<Comment> comments;
    int planVersion = 1;
    std::vector<ChangeRequest> changeRequests;
    std::vector<DoneCriterion> doneWhen;
    // The agent's current activity, or what the task waits for.
    Wire::Boxed<std::string> liveLog;
    std::optional<Footprint> footprint;
    // Names of the sensitive areas the change touches.
    std::vector<std::string> areas;
    std::vector<RiskFactor> riskFactors;
    // The factory's risk classifier asks for a human review.
    bool classifierReview = false;
    Wire::Boxed<Worker> worker;
    // The agent command line that builds the task.
    std::string builder = "claude";
    Wire::Boxed<std::string> model;
    std::optional<Wire::Text> machine;
    // Capabilities a machine must have to run the task.
    std::vector<std::string> requires_;
    Wire::Boxed<Wire::AppleChecks> appleChecks;
    std::vector<Wire::TaskNotRun> checksNotRun;
    // The head commit of the pushed branch.
    std::optional<Wire::Text> pushed;
    std::optional<Wire::Text> gitBranch;
    // Identity of the current change set; a screen that caches a loaded diff reloads when it changes.
    std::optional<Wire::Text> diffKey;
    RiskLevel plannedRisk = RiskLevel::low;
    std::vector<Agent> reviews;
    std::vector<Agent> requested;
    Wire::Boxed<PullRequest> pr;
    Wire::Boxed<std::string> splitFrom;
    Wire::Boxed<std::string> scoutedFrom;
    Wire::Boxed<std::string> followUpOf;
    Wire::Boxed<std::string> priority;
    Wire::Boxed<std::string> suggestedTitle;
    Wire::Boxed<std::string> effort;
    std::optional<Wire::Text> repo;
    // Ids of the tasks this one builds on.
    std::vector<std::string> after;
    std::vector<FollowUpWork> followUps;
    // The brief as the factory holds it: the same characters as `brief` when made from the feed.
    std::optional<Wire::Text> spec;
    Wire::Boxed<AutoReview> autoReview;
    Wire::Boxed<HandRaise> hand;
    // May run on slots that other members share with the whole organisation.
    bool shareable = false;
    std::vector<TicketLink> tickets;
    Wire::Boxed<std::string> intakeID;
    std::vector<Mockup> mockups;
    std::vector<Wire::Diagram> diagrams;
    std::vector<Wire::Artifact> artifacts;
    std::vector<Wire::StageSpan> stages;
    std::uint64_t createdAtMs = 0;
    bool queued = false;
    double queueRank = 0;
    double draftRank = 0;
    std::optional<TimePoint> startAt;
    // When the factory merges the task on its own, and when that countdown began.
    std::optional<TimePoint> mergeAt;
    std::optional<TimePoint> mergeFrom;
    Wire::Boxed<MergeForecast> mergeForecast;

    // The branch name shown in demo mode: the lower-cased id and the title's first three words.
    std::string mockBranch() const;
    // How many acceptance criteria are proven.
    int proven() const;
    // The identity of the "done when" item at `index`: the same on every copy of the task.
    std::string doneCriterionID(std::size_t index) const;
    // The plan awaiting approval is a revision whose steps carry change marks.
    bool planChangesFresh() const;

    // The placeholder shown where no task exists yet; its id never equals a real task's.
    static const ZezuzozTask& none();

    friend bool operator==(const ZezuzozTask&, const ZezuzozTask&) = default;
};

// The task with exactly this id, or nothing; never another task.
const ZezuzozTask* taskWithID(const std::vector<ZezuzozTask>& tasks, std::string_view id);
