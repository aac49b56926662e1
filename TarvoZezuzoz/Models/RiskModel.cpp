#include <TarvoZezuzoz/Models/RiskModel.h>

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <algorithm>
#include <cmath>

namespace {

template <class T>
T entryOr(const std::map<RiskLevel, T>& map, RiskLevel level, T fallback)
{
    const auto found = map.find(level);
    return found == map.end() ? fallback : found->second;
}

std::vector<SensitiveArea> trippedAreas(const std::vector<SensitiveArea>& policyAreas,
                                        const std::vector<std::string>& named)
{
    std::vector<SensitiveArea> tripped;
    for (const auto& area : policyAreas)
        if (area.enabled && std::ranges::find(named, area.name) != named.end())
            tripped.push_back(area);
    return tripped;
}

// Both quotients count, even when only one limit is exceeded. A limit of 0 (which only a factory's
// policy can hold) gives no sensible count, so it suggests no split.
std::optional<int> splitCount(int files, int lines, int maxFiles, int maxLines)
{
    if (maxFiles <= 0 || maxLines <= 0)
        return std::nullopt;
    const double byFiles = std::ceil(static_cast<double>(files) / maxFiles);
    const double byLines = std::ceil(static_cast<double>(lines) / maxLines);
    return static_cast<int>(std::max(byFiles, byLines));
}

} // namespace

bool SensitiveArea::isRule() const
{
    return rule && rule->find_first_not_of(" \t") != std::string::npos;
}

std::vector<SensitiveArea> RiskPolicy::defaultSensitiveAreas()
{
    return {
        {"Auth", {"lib/auth/**", "app/api/auth/**"}, RiskLevel::high},
        {"Billing", {"lib/billing/**", "app/api/billing/**"}, RiskLevel::high},
        {"Migrations", {"db/migrations/**"}, RiskLevel::medium},
    };
}

RiskLevel RiskPolicy::areaLevel(const std::vector<std::string>& areas) const
{
    RiskLevel level = RiskLevel::low;
    for (const auto& area : trippedAreas(sensitiveAreas, areas))
        level = std::max(level, area.level);
    return level;
}

std::optional<RiskAssessment> RiskPolicy::assess(const ZezuzozTask& task,
                                                 const std::optional<RiskAcceptance>& acceptance) const
{
    if (!task.footprint)
        return std::nullopt;
    RiskAssessment result;
    result.files = task.footprint->files;
    result.lines = task.footprint->lines;
    result.estimated = task.footprint->estimated;
    result.areas = trippedAreas(sensitiveAreas, task.areas);
    result.factors = task.riskFactors;
    result.overFiles = result.files > maxFiles;
    result.overLines = result.lines > maxLines;
    const bool overBudget = result.overFiles || result.overLines;

    result.level = std::max({overBudget ? RiskLevel::medium : RiskLevel::low, task.plannedRisk, areaLevel(task.areas)});

    const bool classifierGate = classifierEnabled && task.classifierReview;
    const bool accepted = !classifierGate && acceptance && acceptance->autoMergeUpTo >= result.level;

    result.reviews = accepted ? 0 : entryOr(finalReviews, result.level, 1);
    if (classifierGate)
        result.reviews = std::max(result.reviews, 1);
    result.approvals = entryOr(planApprovals, result.level, 1);
    if (classifierGate || !autoMerges)
        result.autoMerge = false;
    else
        result.autoMerge = accepted || entryOr(autoMerge, result.level, false);
    if (accepted && autoMerges)
        result.acceptance = acceptance;
    if (overBudget)
        result.suggestedSplit = splitCount(result.files, result.lines, maxFiles, maxLines);
    return result;
}
