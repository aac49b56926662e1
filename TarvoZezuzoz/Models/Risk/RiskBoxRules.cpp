#include "RiskBoxRules.h"

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <algorithm>
#include <cctype>

namespace RiskBoxRules {

LevelLook look(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low: return {"Low", Palette::merged, riskShieldSymbol(level)};
    case RiskLevel::medium: return {"Medium", Palette::awaitingApproval, riskShieldSymbol(level)};
    case RiskLevel::high: return {"High", Palette::cancelled, riskShieldSymbol(level)};
    }
    return {"Low", Palette::merged, riskShieldSymbol(RiskLevel::low)};
}

std::string badgeText(RiskLevel level)
{
    return std::string(look(level).title) + " risk";
}

BudgetTone budgetTone(long long value, long long limit)
{
    if (value > limit)
        return BudgetTone::over;
    if (limit > 0 && static_cast<double>(value) / static_cast<double>(limit) > 0.8)
        return BudgetTone::close;
    return BudgetTone::within;
}

ColorPair toneColor(BudgetTone tone)
{
    switch (tone) {
    case BudgetTone::within: return Palette::merged;
    case BudgetTone::close: return Palette::awaitingApproval;
    case BudgetTone::over: return Palette::cancelled;
    }
    return Palette::merged;
}

double budgetFill(long long value, long long limit)
{
    if (value <= 0)
        return 0;
    if (limit <= 0)
        return 1;
    return std::min(static_cast<double>(value) / static_cast<double>(limit), 1.0);
}

std::string budgetValueText(const std::string& grouped, bool estimated)
{
    return estimated ? "~" + grouped : grouped;
}

std::vector<Requirement> requirements(const RiskAssessment& risk, const RiskPolicy& policy)
{
    std::vector<Requirement> rows;
    rows.push_back({"checkmark.circle", "Plan approvals", std::to_string(risk.approvals), std::nullopt});
    rows.push_back({"person.2", "Reviews of the final change", risk.reviews > 0 ? std::to_string(risk.reviews) : "None", std::nullopt});
    if (risk.autoMerge)
        rows.push_back({"bolt.fill", "Auto-merge", "On when proofs pass", Palette::merged});
    else
        rows.push_back({"bolt.slash", "Auto-merge", policy.autoMerges ? "Off" : "Off for the factory", std::nullopt});
    return rows;
}

AreaDetail areaDetail(const SensitiveArea& area)
{
    if (area.rule)
        return {*area.rule, !area.isRule()};
    if (!area.paths.empty())
        return {area.paths.front(), true};
    return {"", true};
}

std::optional<int> splitOffer(const ZezuzozTask& task, const RiskAssessment& risk, const std::set<std::string>& keptWhole)
{
    if (!risk.suggestedSplit || keptWhole.contains(task.id) || task.state == TaskState::merged)
        return std::nullopt;
    const int parts = *risk.suggestedSplit;
    if (parts < 0 || task.plan.size() < static_cast<std::size_t>(parts))
        return std::nullopt;
    return parts;
}

std::string splitSentence(const ZezuzozTask& task, int parts, const RiskPolicy& policy)
{
    const std::string who = task.agent ? task.agent->name : "The agent";
    return "Over the PR budget. " + who + " can split this into " + std::to_string(parts) + " PRs that each stay under "
           + std::to_string(policy.maxFiles) + " files and " + std::to_string(policy.maxLines) + " lines.";
}

std::string splitButtonText(int parts)
{
    return "Split into " + std::to_string(parts) + " tasks";
}

std::string acceptanceSentence(const RiskAcceptance& acceptance, const std::string& goalName)
{
    std::string level(look(acceptance.autoMergeUpTo).title);
    std::ranges::transform(level, level.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return acceptance.acceptedBy.firstName() + " accepted risk up to " + level + " for " + goalName + " on " + acceptance.when
           + ".";
}

std::string quotedNote(const std::string& note)
{
    return "\u201C" + note + "\u201D";
}

} // namespace RiskBoxRules
