#pragma once

// Parts of a task about where it came from and where it is going: its doc source and follow-ups,
// reported findings, risk and classification, the agent session working on it, the size of its
// change and the forecast of its merge; plus the task items of the doc and follow-up messages.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// Where a task made from a doc came from.
struct TaskDocSource {
    std::string doc;
    std::string docTitle;
    std::optional<std::string> heading;
    std::optional<std::string> quote;
    std::optional<std::string> decision;
    std::string excerpt;
};
BOOST_DESCRIBE_STRUCT(TaskDocSource, (), (doc, docTitle, heading, quote, decision, excerpt))

// One task to be made from a doc.
struct MakeTaskItem {
    std::string title;
    std::string brief;
};
BOOST_DESCRIBE_STRUCT(MakeTaskItem, (), (title, brief))

// One follow-up task asked for on an existing task.
struct FollowUpItem {
    // The review finding it comes from.
    std::optional<std::string> finding;
    std::string title;
    std::string brief;
    std::optional<Priority> priority;
};
BOOST_DESCRIBE_STRUCT(FollowUpItem, (), (finding, title, brief, priority))

// Follow-up work a task proposes in a repository; `task` is set once a task was made for it.
struct FollowUp {
    std::string repo;
    std::string title;
    std::string brief;
    std::optional<std::string> task;
};
BOOST_DESCRIBE_STRUCT(FollowUp, (), (repo, title, brief, task))

struct Findings {
    std::string answer;
    std::optional<std::string> report;
    std::vector<std::string> followUps;
    std::string by;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(Findings, (), (answer, report, followUps, by, at))

struct RiskFactor {
    RiskFactorSource source = RiskFactorSource::planner;
    std::string label;
    RiskLevel level = RiskLevel::low;
    std::optional<std::string> detail;
    // None and an empty list differ and both survive a round trip.
    std::optional<std::vector<std::string>> files;
};
BOOST_DESCRIBE_STRUCT(RiskFactor, (), (source, label, level, detail, files))

struct Risk {
    RiskLevel level = RiskLevel::low;
    std::vector<std::string> reasons;
    // Names of the sensitive areas the task touches.
    std::vector<std::string> areas;
    // None and an empty list differ and both survive a round trip.
    std::optional<std::vector<RiskFactor>> factors;
};
BOOST_DESCRIBE_STRUCT(Risk, (), (level, reasons, areas, factors))

// The risk classifier's outcome for a task.
struct Classification {
    RiskLevel level = RiskLevel::low;
    bool humanReview = false;
    std::vector<std::string> reasons;
    std::uint32_t round = 0;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(Classification, (), (level, humanReview, reasons, round, at))

// The agent session working on a task; its live terminal is found by `machine` and `session`.
struct Worker {
    Role role = Role::builder;
    std::string agent;
    std::string machine;
    std::string session;
    std::uint64_t startedAt = 0;
};
BOOST_DESCRIBE_STRUCT(Worker, (), (role, agent, machine, session, startedAt))

struct Diff {
    std::uint32_t added = 0;
    std::uint32_t removed = 0;
    std::vector<std::string> files;
};
BOOST_DESCRIBE_STRUCT(Diff, (), (added, removed, files))

// Another task whose change touches some of the same files.
struct MergeOverlap {
    std::string task;
    std::vector<std::string> files;
};
BOOST_DESCRIBE_STRUCT(MergeOverlap, (), (task, files))

// How the task's branch would merge into its base.
struct MergeForecast {
    std::vector<MergeOverlap> overlaps;
    std::vector<std::string> conflicts;
    // What was merged into the base that brought the conflicts.
    std::optional<std::string> since;
    std::optional<std::uint64_t> checkedAt;
    std::optional<std::string> base;
};
BOOST_DESCRIBE_STRUCT(MergeForecast, (), (overlaps, conflicts, since, checkedAt, base))

} // namespace Wire

WIRE_DEFAULTS(Wire::Findings, followUps)
WIRE_DEFAULTS(Wire::Risk, reasons, areas)
WIRE_DEFAULTS(Wire::Classification, reasons)
WIRE_DEFAULTS(Wire::Diff, files)
WIRE_DEFAULTS(Wire::MergeOverlap, files)
WIRE_DEFAULTS(Wire::MergeForecast, overlaps, conflicts)

WIRE_CODING(Wire::TaskDocSource)
WIRE_CODING(Wire::MakeTaskItem)
WIRE_CODING(Wire::FollowUpItem)
WIRE_CODING(Wire::FollowUp)
WIRE_CODING(Wire::Findings)
WIRE_CODING(Wire::RiskFactor)
WIRE_CODING(Wire::Risk)
WIRE_CODING(Wire::Classification)
WIRE_CODING(Wire::Worker)
WIRE_CODING(Wire::Diff)
WIRE_CODING(Wire::MergeOverlap)
WIRE_CODING(Wire::MergeForecast)
