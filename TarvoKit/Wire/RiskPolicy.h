#pragma once

// How the organisation governs its agents: the risk policy every goal inherits, per-goal risk
// acceptances, and the prompt text added for each agent role.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// Text added to an agent's prompt per role, at organisation, repository and goal level (applied in
// that order after the task's brief). An empty string is the empty addition.
struct PromptAdditions {
    std::string planner;
    std::string builder;
    std::string reviewer;
};
BOOST_DESCRIBE_STRUCT(PromptAdditions, (), (planner, builder, reviewer))

// One risk check: a set of paths, or a written rule, that raises a change touching it to `level`.
struct SensitiveArea {
    std::string name;
    std::vector<std::string> paths;
    RiskLevel level = RiskLevel::low;
    bool enabled = false;
    // An area whose rule is not blank counts as a rule rather than a path check.
    std::optional<std::string> rule;
};
BOOST_DESCRIBE_STRUCT(SensitiveArea, (), (name, paths, level, enabled, rule))

struct RiskClassifier {
    bool enabled = false;
    std::string prompt;
};
BOOST_DESCRIBE_STRUCT(RiskClassifier, (), (enabled, prompt))

// The three maps are keyed by risk level raw strings ("low", "medium", "high"); a level missing
// from a map has no setting and its reader supplies the default.
struct RiskPolicy {
    std::uint32_t maxFiles = 0;
    std::uint32_t maxLines = 0;
    std::vector<SensitiveArea> areas;
    std::map<std::string, std::uint32_t> planApprovals;
    std::map<std::string, std::uint32_t> finalReviews;
    std::map<std::string, bool> autoMerge;
    std::optional<bool> autoFixMerges;
    std::optional<bool> autoFixChecks;
    std::optional<bool> autoMerges;
    std::optional<std::uint32_t> scoutItems;
    std::optional<std::uint32_t> taskMinutes;
    std::optional<double> taskCostUsd;
    std::optional<std::string> overBudget;
    std::optional<RiskClassifier> classifier;
};
BOOST_DESCRIBE_STRUCT(RiskPolicy, (),
    (maxFiles, maxLines, areas, planApprovals, finalReviews, autoMerge, autoFixMerges, autoFixChecks, autoMerges,
        scoutItems, taskMinutes, taskCostUsd, overBudget, classifier))

// A person's acceptance of risk up to `upTo` for one goal; when a list holds several for the same
// goal, the later one is in force.
struct RiskAcceptance {
    std::string goal;
    RiskLevel upTo = RiskLevel::low;
    std::string by;
    std::uint64_t at = 0;
    std::optional<std::string> note;
};
BOOST_DESCRIBE_STRUCT(RiskAcceptance, (), (goal, upTo, by, at, note))

} // namespace Wire

WIRE_DEFAULTS(Wire::SensitiveArea, paths)
WIRE_DEFAULTS(Wire::RiskPolicy, areas, planApprovals, finalReviews, autoMerge)

WIRE_CODING(Wire::PromptAdditions)
WIRE_CODING(Wire::SensitiveArea)
WIRE_CODING(Wire::RiskClassifier)
WIRE_CODING(Wire::RiskPolicy)
WIRE_CODING(Wire::RiskAcceptance)
