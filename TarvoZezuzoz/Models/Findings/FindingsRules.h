#pragma once

// The rules of the findings explorer: its six filters and the rows they let through, the keys that
// identify picked findings, which picks the status filters drop, the kind × severity grid, the
// outcome bar, the agent and area panels, and the explorer's texts. A filter change computes the
// shown rows and counts once, for every panel at the same time.

#include <TarvoZezuzoz/Models/Review/ReviewRules.h>

#include <TarvoKit/Wire/Statistics.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace FindingsRules {

using Row = Wire::StatsFindingRow;
using Tone = ReviewRules::Tone;

struct Filters {
    std::optional<Wire::FindingKind> kind;
    std::optional<Wire::Severity> severity;
    std::optional<std::string> area;
    std::optional<Wire::FindingStatus> status;
    bool hideFixed = false;
    std::string query;

    // Any filter set, or a search with a visible character.
    bool active() const;
    friend bool operator==(const Filters&, const Filters&) = default;
};

// The search: blanks off both ends (line breaks stay), lower case.
std::string searchText(const std::string& query);
bool passes(const Row& row, const Filters& filters, const std::string& search);
// The positions in `recent` of the rows that pass, in order.
std::vector<std::size_t> visible(const std::vector<Row>& recent, const Filters& filters);

// Turning the hide-fixed switch on clears a status filter of "fixed"; filtering on "fixed" turns it off.
void setHideFixed(Filters& filters, bool on);
// Sets the status filter, or clears it when it already is that status.
void toggleStatus(Filters& filters, const Wire::FindingStatus& status);
void clear(Filters& filters);

// One key per row of `recent`, in order: the task, "#", the round, "#", the text; a later row with the
// same three gets "#2", "#3"... so that distinct findings never share a pick.
std::vector<std::string> pickKeys(const std::vector<Row>& recent);
// The picks without those of rows the status filters hide; other filters never unpick.
std::set<std::string> unpickHidden(const std::set<std::string>& picked, const std::vector<Row>& recent, const Filters& filters);
// The rows of `recent` whose key is picked, in order.
std::vector<Row> pickedRows(const std::set<std::string>& picked, const std::vector<Row>& recent);

// The grid: kinds by their total, larger first, then by raw value; the largest cell (1 at least).
std::vector<Wire::FindingKind> kindsByCount(const std::vector<Wire::StatsFindingCell>& cells);
std::uint32_t top(const std::vector<Wire::StatsFindingCell>& cells);
std::uint32_t countAt(const std::vector<Wire::StatsFindingCell>& cells, const Wire::FindingKind& kind, const Wire::Severity& severity);
double cellOpacity(std::uint32_t count, std::uint32_t top);
Tone severityTone(const Wire::Severity& severity);
inline const Wire::Severity gridSeverities[] = {Wire::Severity::blocker, Wire::Severity::major, Wire::Severity::minor};

// The outcome bar: its parts in order, and each part's width in a bar `width` wide (none for an empty part).
struct OutcomePart {
    std::string label;
    std::uint32_t count = 0;
    Tone tone = Tone::faint;
    std::optional<Wire::FindingStatus> status;
};
std::vector<OutcomePart> outcomeParts(const Wire::StatsFindingOutcomes& outcomes);
// The four counts summed without wrapping; 1 when they are all 0.
std::uint64_t outcomeTotal(const Wire::StatsFindingOutcomes& outcomes);
std::vector<double> segmentWidths(const Wire::StatsFindingOutcomes& outcomes, double width);
// "2 rounds", "1 round", "1.5 rounds".
std::string rounds(double value);
std::string outcomeNote(const Wire::StatsFindingOutcomes& outcomes);

// The agent and area panels.
std::string agentTitle(const std::string& agent);
std::string agentLine(const Wire::StatsFindingAgent& agent);
std::string agentRate(const Wire::StatsFindingAgent& agent);
double agentScale(const std::vector<Wire::StatsFindingAgent>& agents);
std::string areaLine(const Wire::StatsFindingArea& area);
std::uint32_t areaScale(const std::vector<Wire::StatsFindingArea>& areas);

// The explorer's texts.
std::string totalsLine(std::uint32_t findings, std::uint32_t reviewRounds);
std::string shownCount(std::size_t shown);
ReviewRules::Look statusStyle(const std::optional<Wire::FindingStatus>& status);
std::string fixedChip(const std::vector<Row>& recent);

} // namespace FindingsRules
