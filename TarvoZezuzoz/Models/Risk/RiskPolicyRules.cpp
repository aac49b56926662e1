#include "RiskPolicyRules.h"

#include "RiskBoxRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

namespace RiskPolicyRules {
namespace {

std::string trimmedSpacesAndTabs(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string trimmedWhiteSpace(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

std::string lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The whole string as one decimal number: sign, digits, point, exponent; nothing else.
std::optional<double> strictNumber(const std::string& text)
{
    if (text.empty() || text.find_first_of("0123456789") == std::string::npos)
        return std::nullopt;
    if (!std::ranges::all_of(text, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'; }))
        return std::nullopt;
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::map<RiskLevel, int>& counts(RiskPolicy& policy, CountRow row)
{
    return row == CountRow::approvals ? policy.planApprovals : policy.finalReviews;
}

} // namespace

const std::vector<int>& minuteSteps()
{
    static const std::vector<int> steps = [] {
        std::vector<int> all;
        for (int value = 15; value <= 240; value += 15)
            all.push_back(value);
        for (int value = 300; value <= 1440; value += 60)
            all.push_back(value);
        return all;
    }();
    return steps;
}

std::string minutes(int value)
{
    if (value < 60)
        return std::to_string(value) + " min";
    if (value % 60 == 0)
        return std::to_string(value / 60) + " h";
    return std::to_string(value / 60) + " h " + std::to_string(value % 60) + " min";
}

std::string agentTime(int value)
{
    return value == 0 ? "Off" : minutes(value);
}

int nextMinutes(int current)
{
    for (const int step : minuteSteps())
        if (step > current)
            return step;
    return std::max(current, 1440);
}

int previousMinutes(int current)
{
    int found = 0;
    for (const int step : minuteSteps())
        if (step < current)
            found = step;
    return found;
}

std::string formatCost(std::optional<double> cost)
{
    if (!cost || !std::isfinite(*cost))
        return {};
    if (*cost == std::round(*cost) && std::fabs(*cost) <= largestCost) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", *cost);
        return text;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", *cost);
    return text;
}

CostCommit commitCost(const std::string& text, std::optional<double> cost, bool edited)
{
    if (!edited)
        return {};
    std::string cleaned = trimmedSpacesAndTabs(text);
    std::erase(cleaned, '$');
    if (cleaned.empty()) {
        if (cost)
            return {std::optional<double>{}, std::nullopt};
        return {std::nullopt, formatCost(cost)};
    }
    const std::optional<double> read = strictNumber(cleaned);
    if (!read || !std::isfinite(*read) || *read > largestCost)
        return {std::nullopt, formatCost(cost)};
    const double clamped = *read < 0 ? 0 : *read;
    if (!cost || *cost != clamped)
        return {std::optional<double>{clamped}, std::nullopt};
    return {std::nullopt, formatCost(cost)};
}

std::optional<std::string> commitRule(const std::string& text, const std::string& rule)
{
    std::string cleaned = trimmedWhiteSpace(text);
    if (cleaned.empty() || cleaned == rule)
        return std::nullopt;
    return cleaned;
}

std::optional<std::string> commitPrompt(const std::string& text, const std::string& prompt)
{
    std::string cleaned = trimmedWhiteSpace(text);
    if (cleaned == prompt)
        return std::nullopt;
    return cleaned;
}

std::vector<std::string> paths(const std::string& text)
{
    std::vector<std::string> found;
    std::string piece;
    for (const char c : text) {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!piece.empty())
                found.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        found.push_back(std::move(piece));
    return found;
}

bool ready(const AdderInput& input, const RiskPolicy& policy)
{
    const std::string name = trimmedSpacesAndTabs(input.name);
    if (name.empty())
        return false;
    const std::string key = lowered(name);
    if (std::ranges::any_of(policy.sensitiveAreas, [&](const SensitiveArea& area) { return lowered(area.name) == key; }))
        return false;
    return input.isRule ? !trimmedSpacesAndTabs(input.text).empty() : !paths(input.text).empty();
}

SensitiveArea newArea(const AdderInput& input)
{
    SensitiveArea area;
    area.name = trimmedSpacesAndTabs(input.name);
    area.level = input.level;
    area.enabled = true;
    if (input.isRule)
        area.rule = trimmedSpacesAndTabs(input.text);
    else
        area.paths = paths(input.text);
    return area;
}

std::vector<SensitiveArea> withoutArea(const std::vector<SensitiveArea>& areas, const std::string& name)
{
    std::vector<SensitiveArea> kept;
    std::ranges::copy_if(areas, std::back_inserter(kept), [&](const SensitiveArea& area) { return area.name != name; });
    return kept;
}

int stepCount(int current, bool up)
{
    return up ? std::min(current + 1, countHigh) : std::max(current - 1, countLow);
}

std::optional<DemoStep> demoStep(const std::vector<std::string>& words)
{
    if (words.size() != 3)
        return std::nullopt;
    std::optional<CountRow> row;
    if (words[0] == "approvals")
        row = CountRow::approvals;
    else if (words[0] == "reviews")
        row = CountRow::reviews;
    std::optional<RiskLevel> level;
    for (const RiskLevel each : allRiskLevels)
        if (lowered(std::string(RiskBoxRules::look(each).title)) == words[1])
            level = each;
    if (!row || !level)
        return std::nullopt;
    return DemoStep{*row, *level, words[2] != "-"};
}

RiskPolicy applied(RiskPolicy policy, const DemoStep& step)
{
    auto& map = counts(policy, step.row);
    const auto found = map.find(step.level);
    map[step.level] = stepCount(found == map.end() ? 0 : found->second, step.up);
    return policy;
}

std::string acceptanceChoice(RiskLevel level)
{
    return "Up to " + lowered(std::string(RiskBoxRules::look(level).title));
}

std::string acceptedToast(RiskLevel level, const std::string& goal)
{
    return "You accepted " + lowered(std::string(RiskBoxRules::look(level).title)) + " risk for " + goal;
}

std::string acceptedTooltip(const RiskAcceptance& acceptance)
{
    return "Accepted by " + acceptance.acceptedBy.firstName() + " \u00B7 " + acceptance.when;
}

} // namespace RiskPolicyRules
