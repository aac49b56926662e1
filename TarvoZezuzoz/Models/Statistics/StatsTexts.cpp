#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>

#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>

#include <array>
#include <span>
#include <utility>

namespace StatsTexts {

using StatsFormat::counted;

std::string cycleDetail(const Wire::StatsTotals& totals)
{
    if (totals.activeCycleMedianMs && totals.idleMedianMs)
        return "median · " + StatsFormat::duration(totals.idleMedianMs) + " idle";
    return "median, to merge";
}

std::string mergedDetail(const Wire::StatsTotals& totals)
{
    if (totals.merged == 0)
        return std::to_string(totals.created) + " created";
    const std::uint32_t byPeople = totals.merged > totals.autoMerged ? totals.merged - totals.autoMerged : 0;
    return std::to_string(totals.autoMerged) + " auto · " + std::to_string(byPeople) + " by people";
}

namespace {

std::string decimalOrDash(const std::optional<double>& value)
{
    return value ? StatsFormat::oneDecimal(*value) : std::string(StatsFormat::absent);
}

} // namespace

std::vector<Tile> tiles(const Wire::StatsTotals& totals)
{
    const auto cycle = totals.activeCycleMedianMs ? totals.activeCycleMedianMs : totals.cycleMedianMs;
    const std::string plans =
        totals.avgPlanVersions ? StatsFormat::oneDecimal(*totals.avgPlanVersions) + " versions on average" : "no approvals yet";
    const std::string hands = totals.handOpenMedianMs ? "up " + StatsFormat::duration(totals.handOpenMedianMs) + " (median)"
                                                      : std::to_string(totals.handsOpen) + " up now";
    return {
        {"Merged", std::to_string(totals.merged), mergedDetail(totals)},
        {"Cycle time", StatsFormat::duration(cycle), cycleDetail(totals)},
        {"First-try plans", StatsFormat::percent(totals.firstTryApproval), plans},
        {"Hands raised", std::to_string(totals.handsRaised), hands},
        {"Steers per task", decimalOrDash(totals.steersPerTask), counted(totals.steers, "steer") + ", " + counted(totals.questions, "question")},
        {"Review rounds", decimalOrDash(totals.reviewRoundsPerMerge), "per merge · " + counted(totals.findings, "finding")},
    };
}

std::string rangeText(std::uint32_t days)
{
    return days == 1 ? std::string("24 hours") : std::to_string(days) + " days";
}

std::string dailyNote(std::uint64_t total, std::uint32_t window)
{
    return std::to_string(total) + " in " + rangeText(window);
}

namespace {

using Label = std::pair<std::string_view, std::string_view>;

std::optional<std::string_view> lookUp(std::span<const Label> table, std::string_view key)
{
    for (const auto& [known, label] : table)
        if (known == key)
            return label;
    return std::nullopt;
}

constexpr std::array handReasons{
    Label{"reviewLoop", "Review rounds ran out"}, Label{"proofBurden", "Can't produce a proof"}, Label{"needsInput", "Needs input"},
    Label{"overBudget", "Over budget"},           Label{"sessionEnded", "Session ended"},        Label{"mergeFailed", "Didn't merge"},
};

constexpr std::array endCauses{
    Label{"machineSlept", "Machine slept"}, Label{"tmuxLost", "tmux went away"}, Label{"runnerUpdated", "Runner updated"},
    Label{"outOfMemory", "Out of memory"},  Label{"authExpired", "Login expired"}, Label{"usageLimit", "Usage limit"},
    Label{"killed", "Killed"},              Label{"exited", "Exited early"},       Label{"signaled", "Signaled"},
};

constexpr std::array manualReasons{
    Label{"autoMergeOff", "Auto-merge is off"}, Label{"classifier", "Classifier wanted a person"}, Label{"held", "Held by a person"},
    Label{"mergedFirst", "Merged before the countdown"}, Label{"github", "Merged on GitHub"}, Label{"unknown", "Not recorded"},
};

} // namespace

std::string handReason(std::string_view key)
{
    return std::string(lookUp(handReasons, key).value_or(key));
}

std::string endCause(std::string_view key)
{
    if (const auto label = lookUp(endCauses, key))
        return std::string(*label);
    return StatsFormat::capitalised(key);
}

std::optional<std::string> severities(const Wire::StatsSummary& summary, std::string_view kind)
{
    if (!summary.findings)
        return std::nullopt;
    std::vector<const Wire::StatsFindingCell*> cells;
    for (const Wire::StatsFindingCell& cell : summary.findings->matrix)
        if (cell.kind.rawValue() == kind)
            cells.push_back(&cell);
    if (cells.empty())
        return std::nullopt;
    std::string detail;
    for (const Wire::Severity& severity : Wire::Severity::allCases()) {
        for (const Wire::StatsFindingCell* cell : cells) {
            if (cell->severity != severity)
                continue;
            if (!detail.empty())
                detail += " · ";
            detail += std::to_string(cell->count) + " " + std::string(severity.rawValue());
            break;
        }
    }
    return detail;
}

std::string verdictSuffix(const std::vector<Wire::StatsCount>& verdicts)
{
    if (verdicts.empty())
        return {};
    std::string text = " (";
    for (std::size_t index = 0; index < verdicts.size(); ++index) {
        if (index > 0)
            text += ", ";
        text += std::to_string(verdicts[index].count) + " " + (verdicts[index].key == "changesRequested" ? std::string("changes") : verdicts[index].key);
    }
    return text + ")";
}

namespace {

std::uint32_t firstCount(const std::vector<Wire::StatsCount>& counts, std::string_view key)
{
    for (const Wire::StatsCount& count : counts)
        if (count.key == key)
            return count.count;
    return 0;
}

} // namespace

std::string permissionPrompts(const Wire::StatsSummary& summary)
{
    if (summary.totals.prompts == 0)
        return "0";
    return std::to_string(firstCount(summary.prompts, "yes")) + " allowed, " + std::to_string(firstCount(summary.prompts, "no")) + " denied";
}

std::vector<Metric> quality(const Wire::StatsSummary& summary)
{
    const Wire::StatsTotals& totals = summary.totals;
    std::string answered = StatsFormat::duration(totals.answerMedianMs);
    if (totals.answerMedianMs)
        answered += " (median)";
    std::vector<Metric> rows{
        {"Plan versions written", std::to_string(totals.planVersions)},
        {"Plans approved", std::to_string(totals.approvals)},
        {"Approved at version 1", StatsFormat::percent(totals.firstTryApproval)},
        {"Review rounds", std::to_string(totals.reviewRounds) + verdictSuffix(summary.reviewVerdicts)},
        {"Questions answered in", std::move(answered)},
        {"Permission prompts", permissionPrompts(summary)},
        {"Cancelled", std::to_string(totals.cancelled)},
    };
    if (totals.closed)
        rows.push_back({"Closed with nothing to merge", std::to_string(*totals.closed)});
    return rows;
}

std::string manualReason(std::string_view reason, const std::optional<std::string>& level)
{
    if (reason == "risk")
        return level ? StatsFormat::capitalised(*level) + " risk" : std::string("Risk level not auto-merged");
    return std::string(lookUp(manualReasons, reason).value_or(reason));
}

std::string share(std::uint32_t count, std::uint64_t total)
{
    return std::to_string(StatsFormat::rounded(double(count) / double(total == 0 ? 1 : total) * 100)) + "%";
}

std::uint64_t changeSplitTotal(const Wire::StatsManualMerges& merges)
{
    const std::uint64_t sum = std::uint64_t(merges.asIs) + merges.withChanges;
    return sum == 0 ? 1 : sum;
}

std::string touchSummary(const Wire::StatsTaskRow& row)
{
    std::string text;
    for (const auto& [count, word] : {std::pair{row.hands, "hand"}, std::pair{row.steers, "steer"}, std::pair{row.questions, "question"},
                                      std::pair{row.reviewRounds, "round"}}) {
        if (count == 0)
            continue;
        if (!text.empty())
            text += " · ";
        text += counted(count, word);
    }
    return text;
}

std::string costTooltip(const Wire::StatsCostRow& row, const std::string& label)
{
    std::string text = label + ": " + counted(row.sessions, "session") + ", " + StatsFormat::tokens(row.tokens) + " tokens";
    if (row.unpriced < row.sessions) {
        text += ", " + StatsFormat::dollars(row.costUsd);
        if (row.unpriced != 0)
            text += " (" + std::to_string(row.unpriced) + " without a $ figure)";
    }
    return text;
}

std::string costTotalDetail(const Wire::StatsCostRow& row)
{
    return StatsFormat::tokens(row.tokens) + " tokens · " + counted(row.sessions, "session");
}

std::string inferredNote(std::uint32_t inferred)
{
    return std::to_string(inferred) + " of these touchpoints were worked out from older tasks' history, from before statistics were recorded.";
}

std::string countTooltip(const std::string& label, std::uint64_t count)
{
    return label + ": " + std::to_string(count);
}

} // namespace StatsTexts
