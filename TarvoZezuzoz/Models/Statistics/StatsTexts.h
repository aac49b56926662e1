#pragma once

// What the statistics dashboard's cards say: the headline tiles, the reason and cause labels, the
// severity details, the "Plans and reviews" rows and the merged-by-people texts, each a plain
// function of the summary it shows.

#include <TarvoKit/Wire/Statistics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace StatsTexts {

struct Tile {
    std::string label;
    std::string value;
    std::string detail;
    friend bool operator==(const Tile&, const Tile&) = default;
};

struct Metric {
    std::string label;
    std::string value;
    friend bool operator==(const Metric&, const Metric&) = default;
};

// "median · 12.0h idle" with both active and idle medians, else "median, to merge".
std::string cycleDetail(const Wire::StatsTotals& totals);
// "12 auto · 35 by people", or "58 created" when nothing merged. A factory that counts more
// automatic merges than merges gives 0 by people rather than a wrapped count.
std::string mergedDetail(const Wire::StatsTotals& totals);
// The six headline tiles, in their order.
std::vector<Tile> tiles(const Wire::StatsTotals& totals);

// "24 hours" for 1, else "7 days".
std::string rangeText(std::uint32_t days);
// The note of a daily chart: "46 in 30 days".
std::string dailyNote(std::uint64_t total, std::uint32_t window);

std::string handReason(std::string_view key);
std::string endCause(std::string_view key);
// "7 blocker · 30 major · 24 minor" for a finding kind, none without findings or cells of the kind.
std::optional<std::string> severities(const Wire::StatsSummary& summary, std::string_view kind);
// " (49 passed, 32 changes, 2 escalated)", empty without verdicts.
std::string verdictSuffix(const std::vector<Wire::StatsCount>& verdicts);
// "0", or "9 allowed, 2 denied".
std::string permissionPrompts(const Wire::StatsSummary& summary);
// The rows of "Plans and reviews", in order.
std::vector<Metric> quality(const Wire::StatsSummary& summary);

std::string manualReason(std::string_view reason, const std::optional<std::string>& level);
// The share of `count` in `total` as a whole percentage, for the as-is and after-changes legend.
std::string share(std::uint32_t count, std::uint64_t total);
// asIs + withChanges, at least 1.
std::uint64_t changeSplitTotal(const Wire::StatsManualMerges& merges);
// "2 hands · 1 steer · 3 rounds"; empty when nobody stepped in.
std::string touchSummary(const Wire::StatsTaskRow& row);
// The tooltip of a spend row.
std::string costTooltip(const Wire::StatsCostRow& row, const std::string& label);
// "1.2M tokens · 186 sessions".
std::string costTotalDetail(const Wire::StatsCostRow& row);
// The note under the dashboard on touchpoints worked out from older history.
std::string inferredNote(std::uint32_t inferred);
// The bar's tooltip: "label: count".
std::string countTooltip(const std::string& label, std::uint64_t count);

} // namespace StatsTexts
