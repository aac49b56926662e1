#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/LiveAdapterCounts.h>

#include <algorithm>
#include <limits>

namespace LiveAdapter {

namespace {

RiskLevel levelOfText(std::string_view text)
{
    if (text == "low")
        return RiskLevel::low;
    if (text == "high")
        return RiskLevel::high;
    return RiskLevel::medium;
}

std::string_view textOfLevel(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low:
        return "low";
    case RiskLevel::medium:
        return "medium";
    case RiskLevel::high:
        return "high";
    }
    return "medium";
}

int widened(std::uint32_t value)
{
    return count(value);
}

bool widened(bool value)
{
    return value;
}

// Each level's entry of the protocol map, or the built-in policy's where the factory sent none.
// Keys other than the three level texts are ignored.
template <class Value, class WireValue>
std::map<RiskLevel, Value> levelMap(
    const std::map<std::string, WireValue>& sent, const std::map<RiskLevel, Value>& defaults)
{
    std::map<RiskLevel, Value> result;
    for (const RiskLevel level : allRiskLevels) {
        const auto entry = sent.find(std::string(textOfLevel(level)));
        if (entry != sent.end())
            result[level] = widened(entry->second);
        else if (const auto fallback = defaults.find(level); fallback != defaults.end())
            result[level] = fallback->second;
    }
    return result;
}

// Values the editor keeps small and positive; anything outside an unsigned 32-bit field is held at
// its nearest end rather than wrapped into a different number.
std::uint32_t unsigned32(long long value)
{
    return static_cast<std::uint32_t>(std::clamp<long long>(value, 0, std::numeric_limits<std::uint32_t>::max()));
}

template <class Value, class WireValue>
std::map<std::string, WireValue> wireMap(const std::map<RiskLevel, Value>& levels)
{
    std::map<std::string, WireValue> result;
    for (const auto& [level, value] : levels) {
        if constexpr (std::is_same_v<WireValue, bool>)
            result[std::string(textOfLevel(level))] = value;
        else
            result[std::string(textOfLevel(level))] = unsigned32(value);
    }
    return result;
}

SensitiveArea area(const Wire::SensitiveArea& area)
{
    return SensitiveArea{area.name, area.paths, levelOfText(area.level.rawValue()), area.enabled, area.rule};
}

Wire::SensitiveArea wireArea(const SensitiveArea& area)
{
    const Wire::RiskLevel level = Wire::RiskLevel::fromRaw(textOfLevel(area.level));
    return Wire::SensitiveArea{area.name, area.paths, level, area.enabled, area.isRule() ? area.rule : std::nullopt};
}

} // namespace

RiskPolicy policy(const Wire::RiskPolicy& sent)
{
    const RiskPolicy defaults;
    RiskPolicy result;
    result.maxFiles = widened(sent.maxFiles);
    result.maxLines = widened(sent.maxLines);
    result.sensitiveAreas.clear();
    for (const auto& each : sent.areas)
        result.sensitiveAreas.push_back(area(each));
    result.planApprovals = levelMap(sent.planApprovals, defaults.planApprovals);
    result.finalReviews = levelMap(sent.finalReviews, defaults.finalReviews);
    result.autoMerge = levelMap(sent.autoMerge, defaults.autoMerge);
    result.autoFixMerges = sent.autoFixMerges.value_or(true);
    result.autoFixChecks = sent.autoFixChecks.value_or(true);
    result.autoMerges = sent.autoMerges.value_or(true);
    result.scoutItems = widened(sent.scoutItems.value_or(3));
    result.taskMinutes = widened(sent.taskMinutes.value_or(60));
    result.taskCostUsd = sent.taskCostUsd;
    result.handOffOverBudget = sent.overBudget == "handOff";
    result.classifierEnabled = sent.classifier && sent.classifier->enabled;
    result.classifierPrompt = sent.classifier ? sent.classifier->prompt : std::string();
    return result;
}

Wire::RiskPolicy wire(const RiskPolicy& policy)
{
    Wire::RiskPolicy result;
    result.maxFiles = unsigned32(policy.maxFiles);
    result.maxLines = unsigned32(policy.maxLines);
    for (const auto& each : policy.sensitiveAreas)
        result.areas.push_back(wireArea(each));
    result.planApprovals = wireMap<int, std::uint32_t>(policy.planApprovals);
    result.finalReviews = wireMap<int, std::uint32_t>(policy.finalReviews);
    result.autoMerge = wireMap<bool, bool>(policy.autoMerge);
    result.autoFixMerges = policy.autoFixMerges;
    result.autoFixChecks = policy.autoFixChecks;
    result.autoMerges = policy.autoMerges;
    result.scoutItems = unsigned32(policy.scoutItems);
    result.taskMinutes = unsigned32(policy.taskMinutes);
    result.taskCostUsd = policy.taskCostUsd;
    result.overBudget = policy.handOffOverBudget ? "handOff" : "ask";
    if (policy.classifierEnabled || !policy.classifierPrompt.empty())
        result.classifier = Wire::RiskClassifier{policy.classifierEnabled, policy.classifierPrompt};
    return result;
}

bool samePolicy(const Wire::RiskPolicy& one, const Wire::RiskPolicy& other)
{
    return policy(one) == policy(other);
}

} // namespace LiveAdapter
