#pragma once

// The risk policy editor's rules: the agent-time steps, the cost, rule and prompt fields' commits,
// the sensitive-area adder, the sign-off counters with the scripted demo's steps, and the texts of
// an acceptance.

#include <TarvoZezuzoz/Models/RiskModel.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RiskPolicyRules {

// 15 to 240 minutes by 15, then 300 to 1440 by 60.
const std::vector<int>& minuteSteps();
// "45 min", "1 h", "1 h 30 min".
std::string minutes(int value);
// "Off" for 0, else `minutes`.
std::string agentTime(int value);
int nextMinutes(int current);
int previousMinutes(int current);

// The largest cost the field takes; above it the text is refused like unreadable text.
inline constexpr double largestCost = 1e9;
// "" for no limit, "5" for a whole number, "2.50" otherwise.
std::string formatCost(std::optional<double> cost);

// What a commit of the cost field does: save a value (none for no limit), or show `text` again.
struct CostCommit {
    std::optional<std::optional<double>> save;
    std::optional<std::string> text;

    friend bool operator==(const CostCommit&, const CostCommit&) = default;
};
// Commits only what the person typed: `edited` false (the field was opened and closed) saves nothing,
// so a stored 0.333 is never rounded by merely looking at it.
CostCommit commitCost(const std::string& text, std::optional<double> cost, bool edited);
// The rule to save: trimmed, not empty and different from the current one.
std::optional<std::string> commitRule(const std::string& text, const std::string& rule);
// The prompt to save: trimmed and different; the empty prompt is saved too.
std::optional<std::string> commitPrompt(const std::string& text, const std::string& prompt);

// The adder's path patterns: split at commas and white space, empty pieces dropped.
std::vector<std::string> paths(const std::string& text);
struct AdderInput {
    std::string name;
    bool isRule = true;
    std::string text;
    RiskLevel level = RiskLevel::medium;
};
bool ready(const AdderInput& input, const RiskPolicy& policy);
SensitiveArea newArea(const AdderInput& input);
// Every area of that exact name leaves.
std::vector<SensitiveArea> withoutArea(const std::vector<SensitiveArea>& areas, const std::string& name);

// One sign-off counter a step moves: plan approvals or final reviews, at one level.
enum class CountRow { approvals, reviews };
inline constexpr int countLow = 0;
inline constexpr int countHigh = 4;
int stepCount(int current, bool up);
struct DemoStep {
    CountRow row;
    RiskLevel level;
    bool up;

    friend bool operator==(const DemoStep&, const DemoStep&) = default;
};
// Three words: "approvals" or "reviews", a level in lower case, "-" for down and anything else up.
std::optional<DemoStep> demoStep(const std::vector<std::string>& words);
RiskPolicy applied(RiskPolicy policy, const DemoStep& step);

// "Up to medium", the acceptance picker's entries after "Policy default".
std::string acceptanceChoice(RiskLevel level);
// "You accepted medium risk for Login revamp".
std::string acceptedToast(RiskLevel level, const std::string& goal);
// "Accepted by Mira · just now".
std::string acceptedTooltip(const RiskAcceptance& acceptance);

} // namespace RiskPolicyRules
