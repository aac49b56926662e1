#pragma once

// The factory's statistics of a range of days, the breakdown of review findings and of merges done
// by people, one member's day report, and each goal's tally of finished tasks. Fields ending in
// `Ms` are median durations in milliseconds (absent: no such median; zero is a value), fields
// ending in `Usd` the agent sessions' own estimate of their spend in US dollars.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// The headline numbers of the range.
struct StatsTotals {
    std::uint32_t merged = 0;
    // Of `merged`, those the factory merged on its own.
    std::uint32_t autoMerged = 0;
    std::uint32_t cancelled = 0;
    // Absent when the server does not count tasks closed with nothing to merge.
    std::optional<std::uint32_t> closed;
    std::uint32_t created = 0;
    std::uint32_t tasksTouched = 0;
    std::uint32_t handsRaised = 0;
    // Hands still raised when the answer was made.
    std::uint32_t handsOpen = 0;
    std::uint32_t questions = 0;
    std::uint32_t steers = 0;
    // Permission prompts put to people.
    std::uint32_t prompts = 0;
    std::uint32_t restarts = 0;
    std::uint32_t reviewRounds = 0;
    std::uint32_t findings = 0;
    std::uint32_t planVersions = 0;
    std::uint32_t approvals = 0;
    std::optional<std::uint64_t> cycleMedianMs;
    std::optional<std::uint64_t> activeCycleMedianMs;
    std::optional<std::uint64_t> idleMedianMs;
    std::optional<std::uint64_t> handOpenMedianMs;
    std::optional<std::uint64_t> answerMedianMs;
    // Share of plans approved at their first version, 0 to 1.
    std::optional<double> firstTryApproval;
    std::optional<double> avgPlanVersions;
    std::optional<double> reviewRoundsPerMerge;
    std::optional<double> steersPerTask;
};
BOOST_DESCRIBE_STRUCT(StatsTotals, (),
    (merged, autoMerged, cancelled, closed, created, tasksTouched, handsRaised, handsOpen, questions, steers, prompts,
        restarts, reviewRounds, findings, planVersions, approvals, cycleMedianMs, activeCycleMedianMs, idleMedianMs,
        handOpenMedianMs, answerMedianMs, firstTryApproval, avgPlanVersions, reviewRoundsPerMerge, steersPerTask))

// One bar of a breakdown; the list holding it says what `key` names.
struct StatsCount {
    std::string key;
    std::uint32_t count = 0;
    std::optional<std::uint64_t> medianMs;
};
BOOST_DESCRIBE_STRUCT(StatsCount, (), (key, count, medianMs))

// One bucket of the activity chart: "yyyy-MM-dd" for a day, "yyyy-MM-ddTHH:00" (UTC) for an hour.
struct StatsDay {
    std::string day;
    std::uint32_t merges = 0;
    std::uint32_t hands = 0;
};
BOOST_DESCRIBE_STRUCT(StatsDay, (), (day, merges, hands))

// One slot of the weekday-by-hour grid; ranges are not checked.
struct StatsHourCell {
    // 0 = Sunday to 6 = Saturday.
    std::uint16_t weekday = 0;
    std::uint16_t hour = 0;
    std::uint32_t merges = 0;
    std::uint32_t hands = 0;
};
BOOST_DESCRIBE_STRUCT(StatsHourCell, (), (weekday, hour, merges, hands))

struct StatsCalendarDay {
    // "yyyy-MM-dd".
    std::string day;
    std::uint32_t merges = 0;
};
BOOST_DESCRIBE_STRUCT(StatsCalendarDay, (), (day, merges))

struct StatsGoalRow {
    std::string goal;
    std::string name;
    std::uint32_t tasks = 0;
    std::uint32_t merged = 0;
    std::uint32_t hands = 0;
    std::uint32_t steers = 0;
    std::uint32_t reviewRounds = 0;
    std::optional<std::uint64_t> cycleMedianMs;
    std::optional<std::uint64_t> activeCycleMedianMs;
    std::optional<std::uint64_t> idleMedianMs;
};
BOOST_DESCRIBE_STRUCT(StatsGoalRow, (),
    (goal, name, tasks, merged, hands, steers, reviewRounds, cycleMedianMs, activeCycleMedianMs, idleMedianMs))

struct StatsAgentRow {
    std::string agent;
    std::uint32_t tasks = 0;
    std::uint32_t merged = 0;
    std::uint32_t hands = 0;
    std::uint32_t steers = 0;
    std::uint32_t reviewRounds = 0;
    std::optional<double> firstTryApproval;
};
BOOST_DESCRIBE_STRUCT(StatsAgentRow, (), (agent, tasks, merged, hands, steers, reviewRounds, firstTryApproval))

// One of the tasks where people stepped in most.
struct StatsTaskRow {
    std::string task;
    std::string title;
    std::string goal;
    TaskState state = TaskState::drafting;
    // Times a person stepped in.
    std::uint32_t touchpoints = 0;
    std::uint32_t hands = 0;
    std::uint32_t steers = 0;
    std::uint32_t questions = 0;
    std::uint32_t reviewRounds = 0;
    std::optional<double> costUsd;
};
BOOST_DESCRIBE_STRUCT(StatsTaskRow, (),
    (task, title, goal, state, touchpoints, hands, steers, questions, reviewRounds, costUsd))

// The spend of one group of agent sessions.
struct StatsCostRow {
    // "total", a role, or an agent and model.
    std::string key;
    std::uint32_t sessions = 0;
    double costUsd = 0;
    std::uint64_t tokens = 0;
    // Sessions that reported no dollar figure; equal to `sessions` when the group has none at all.
    std::uint32_t unpriced = 0;
};
BOOST_DESCRIBE_STRUCT(StatsCostRow, (), (key, sessions, costUsd, tokens, unpriced))

struct StatsFindingCell {
    FindingKind kind = FindingKind::scope;
    Severity severity = Severity::minor;
    std::uint32_t count = 0;
};
BOOST_DESCRIBE_STRUCT(StatsFindingCell, (), (kind, severity, count))

// Where findings land, one folder ("(no file)" and "(root)" gather the rest).
struct StatsFindingArea {
    std::string key;
    std::uint32_t count = 0;
    std::uint32_t tasks = 0;
    // Blockers and majors.
    std::uint32_t serious = 0;
};
BOOST_DESCRIBE_STRUCT(StatsFindingArea, (), (key, count, tasks, serious))

struct StatsFindingOutcomes {
    std::uint32_t fixed = 0;
    std::uint32_t disputed = 0;
    std::uint32_t open = 0;
    // Findings with no recorded status.
    std::uint32_t unknown = 0;
    std::optional<double> roundsToFixMedian;
};
BOOST_DESCRIBE_STRUCT(StatsFindingOutcomes, (), (fixed, disputed, open, unknown, roundsToFixMedian))

struct StatsFindingAgent {
    std::string agent;
    std::uint32_t rounds = 0;
    std::uint32_t findings = 0;
    std::uint32_t serious = 0;
    std::optional<double> perRound;
};
BOOST_DESCRIBE_STRUCT(StatsFindingAgent, (), (agent, rounds, findings, serious, perRound))

// One review finding; within a summary `task`, `raisedIn` and `text` together identify it.
struct StatsFindingRow {
    std::string task;
    std::string title;
    FindingKind kind = FindingKind::scope;
    Severity severity = Severity::minor;
    std::string text;
    // A repository path, optionally followed by ":" and a line number.
    std::optional<std::string> file;
    std::string area;
    // Absent when the task is gone and the status was not kept.
    std::optional<FindingStatus> status;
    // The review round that raised it.
    std::uint32_t raisedIn = 0;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(StatsFindingRow, (), (task, title, kind, severity, text, file, area, status, raisedIn, at))

struct StatsFindings {
    std::vector<StatsFindingCell> matrix;
    std::vector<StatsFindingArea> areas;
    StatsFindingOutcomes outcomes;
    std::vector<StatsFindingAgent> byAgent;
    // The newest findings, newest first; possibly fewer than the range has.
    std::vector<StatsFindingRow> recent;
};
BOOST_DESCRIBE_STRUCT(StatsFindings, (), (matrix, areas, outcomes, byAgent, recent))

// One merge a person made instead of the factory.
struct StatsManualMergeRow {
    std::string task;
    std::string title;
    std::uint64_t at = 0;
    std::optional<std::string> by;
    // Why the merge was not automatic, as a code such as "autoMergeOff" or "risk".
    std::string reason;
    // The risk level behind a "risk" reason.
    std::optional<std::string> level;
    // Change and review requests sent while the task was in review.
    std::uint32_t changes = 0;
};
BOOST_DESCRIBE_STRUCT(StatsManualMergeRow, (), (task, title, at, by, reason, level, changes))

struct StatsManualMerges {
    std::uint32_t total = 0;
    std::uint32_t asIs = 0;
    std::uint32_t withChanges = 0;
    std::vector<StatsCount> byReason;
    // Newest first.
    std::vector<StatsManualMergeRow> recent;
};
BOOST_DESCRIBE_STRUCT(StatsManualMerges, (), (total, asIs, withChanges, byReason, recent))

// The statistics of one range of days, optionally of one goal.
struct StatsSummary {
    std::uint32_t days = 0;
    std::optional<std::string> goal;
    std::uint64_t since = 0;
    std::uint64_t generatedAt = 0;
    // Touchpoints worked out from history older than the statistics.
    std::uint32_t inferred = 0;
    StatsTotals totals;
    std::vector<StatsCount> handsByReason;
    std::vector<StatsCount> findingsByKind;
    std::vector<StatsCount> findingsBySeverity;
    std::vector<StatsCount> restartsByCause;
    // By answer: "yes" allowed, "no" denied.
    std::vector<StatsCount> prompts;
    std::vector<StatsCount> reviewVerdicts;
    // Oldest bucket first.
    std::vector<StatsDay> daily;
    std::vector<StatsGoalRow> goals;
    std::vector<StatsAgentRow> agents;
    std::vector<StatsTaskRow> topTasks;
    std::optional<StatsCostRow> costTotal;
    std::vector<StatsCostRow> costByRole;
    std::vector<StatsCostRow> costByAgent;
    std::optional<StatsFindings> findings;
    std::optional<StatsManualMerges> manualMerges;
    // The weekday-by-hour grid, 168 cells in weekday then hour order when complete.
    std::optional<std::vector<StatsHourCell>> hours;
    std::optional<std::vector<StatsCalendarDay>> calendar;
    // The IANA zone of the hour grid; absent means UTC.
    std::optional<std::string> timeZone;
};
BOOST_DESCRIBE_STRUCT(StatsSummary, (),
    (days, goal, since, generatedAt, inferred, totals, handsByReason, findingsByKind, findingsBySeverity,
        restartsByCause, prompts, reviewVerdicts, daily, goals, agents, topTasks, costTotal, costByRole, costByAgent,
        findings, manualMerges, hours, calendar, timeZone))

// One task in a day report.
struct ReportItem {
    std::string id;
    std::string url;
    std::string title;
    std::optional<std::string> goal;
    std::string owner;
    // The pull request's number.
    std::optional<std::uint32_t> pr;
    std::optional<std::string> prUrl;
    std::optional<std::uint64_t> at;
    std::optional<std::string> note;
};
BOOST_DESCRIBE_STRUCT(ReportItem, (), (id, url, title, goal, owner, pr, prUrl, at, note))

struct ReportSection {
    // "merged", "reviewed", "pendingReview" or another key.
    std::string key;
    std::string title;
    std::vector<ReportItem> items;
};
BOOST_DESCRIBE_STRUCT(ReportSection, (), (key, title, items))

// One member's day.
struct DayReport {
    std::string login;
    std::uint64_t since = 0;
    // The start of the next day.
    std::uint64_t until = 0;
    std::string title;
    std::vector<ReportSection> sections;
    std::string markdown;
    // The report formatted for a Slack message.
    std::string slack;
};
BOOST_DESCRIBE_STRUCT(DayReport, (), (login, since, until, title, sections, markdown, slack))

// A goal's finished tasks as the server counts them.
struct GoalTally {
    std::string goal;
    std::uint32_t merged = 0;
    std::uint32_t cancelled = 0;
    std::uint32_t closed = 0;
    std::uint32_t total = 0;
};
BOOST_DESCRIBE_STRUCT(GoalTally, (), (goal, merged, cancelled, closed, total))

} // namespace Wire

WIRE_DEFAULTS(Wire::StatsFindings, matrix, areas, byAgent, recent)
WIRE_DEFAULTS(Wire::StatsManualMerges, byReason, recent)
WIRE_DEFAULTS(Wire::StatsSummary, handsByReason, findingsByKind, findingsBySeverity, restartsByCause, prompts,
    reviewVerdicts, daily, goals, agents, topTasks, costByRole, costByAgent)
WIRE_DEFAULTS(Wire::ReportSection, items)
WIRE_DEFAULTS(Wire::DayReport, sections)

WIRE_CODING(Wire::StatsTotals)
WIRE_CODING(Wire::StatsCount)
WIRE_CODING(Wire::StatsDay)
WIRE_CODING(Wire::StatsHourCell)
WIRE_CODING(Wire::StatsCalendarDay)
WIRE_CODING(Wire::StatsGoalRow)
WIRE_CODING(Wire::StatsAgentRow)
WIRE_CODING(Wire::StatsTaskRow)
WIRE_CODING(Wire::StatsCostRow)
WIRE_CODING(Wire::StatsFindingCell)
WIRE_CODING(Wire::StatsFindingArea)
WIRE_CODING(Wire::StatsFindingOutcomes)
WIRE_CODING(Wire::StatsFindingAgent)
WIRE_CODING(Wire::StatsFindingRow)
WIRE_CODING(Wire::StatsFindings)
WIRE_CODING(Wire::StatsManualMergeRow)
WIRE_CODING(Wire::StatsManualMerges)
WIRE_CODING(Wire::StatsSummary)
WIRE_CODING(Wire::ReportItem)
WIRE_CODING(Wire::ReportSection)
WIRE_CODING(Wire::DayReport)
WIRE_CODING(Wire::GoalTally)
