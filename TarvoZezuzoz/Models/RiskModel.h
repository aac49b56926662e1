#pragma once

// The organisation's risk policy, a goal's accepted risk, and the assessment that turns one task into
// what its change needs before it may merge.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/RiskLevel.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

struct ZezuzozTask;

// One risk check of the policy; a task's `areas` name the checks it trips.
struct SensitiveArea {
    std::string name;
    // Path patterns of changed files that trip the check ("lib/auth/**").
    std::vector<std::string> paths;
    // The level a task that trips the check gets at least.
    RiskLevel level = RiskLevel::low;
    bool enabled = true;
    // A plain-language rule the planner cites instead of paths.
    std::optional<std::string> rule;

    const std::string& id() const { return name; }
    // The rule has text besides spaces and tabs.
    bool isRule() const;

    friend bool operator==(const SensitiveArea&, const SensitiveArea&) = default;
};

// A person's statement that the factory may merge a goal's changes without review up to a level.
struct RiskAcceptance {
    RiskLevel autoMergeUpTo = RiskLevel::low;
    Agent acceptedBy;
    std::string when;
    std::optional<std::string> note;

    friend bool operator==(const RiskAcceptance&, const RiskAcceptance&) = default;
};

struct RiskAssessment;

// The organisation's risk policy; a default-built policy is the built-in one.
struct RiskPolicy {
    // The most files and changed lines one change may have before it is over budget.
    int maxFiles = 12;
    int maxLines = 500;
    std::vector<SensitiveArea> sensitiveAreas = defaultSensitiveAreas();
    std::map<RiskLevel, int> planApprovals{{RiskLevel::low, 1}, {RiskLevel::medium, 1}, {RiskLevel::high, 2}};
    std::map<RiskLevel, int> finalReviews{{RiskLevel::low, 0}, {RiskLevel::medium, 1}, {RiskLevel::high, 2}};
    std::map<RiskLevel, bool> autoMerge{{RiskLevel::low, true}, {RiskLevel::medium, false}, {RiskLevel::high, false}};
    // A builder brings an approved change that will not merge up to date and pushes.
    bool autoFixMerges = true;
    // A builder fixes a change in review whose checks fail and pushes.
    bool autoFixChecks = true;
    // The factory-wide switch for merging on its own.
    bool autoMerges = true;
    // The most leftovers one Scout run turns into plans waiting for approval.
    int scoutItems = 3;
    // Agent time budget per task.
    int taskMinutes = 60;
    // Cost budget per task in US dollars; none means no limit.
    std::optional<double> taskCostUsd;
    // Over budget, true hands the task off and false asks.
    bool handOffOverBudget = false;
    bool classifierEnabled = false;
    std::string classifierPrompt;

    static std::vector<SensitiveArea> defaultSensitiveAreas();

    // The highest level among the enabled checks that `areas` names, low when none: the floor of a
    // task's assessment, and what the composer previews for the task its brief will make.
    RiskLevel areaLevel(const std::vector<std::string>& areas) const;

    // None for a task without a footprint: it has no size to judge yet.
    std::optional<RiskAssessment> assess(const ZezuzozTask& task,
                                         const std::optional<RiskAcceptance>& acceptance) const;

    friend bool operator==(const RiskPolicy&, const RiskPolicy&) = default;
};

struct RiskAssessment {
    RiskLevel level = RiskLevel::low;
    int files = 0;
    int lines = 0;
    bool estimated = false;
    // The enabled checks the task trips, in policy order.
    std::vector<SensitiveArea> areas;
    std::vector<RiskFactor> factors;
    bool overFiles = false;
    bool overLines = false;
    int approvals = 0;
    int reviews = 0;
    bool autoMerge = false;
    // Present only when it is what lets the change merge on its own.
    std::optional<RiskAcceptance> acceptance;
    // Into how many changes the task should be split; present only when it is over budget.
    std::optional<int> suggestedSplit;

    friend bool operator==(const RiskAssessment&, const RiskAssessment&) = default;
};
