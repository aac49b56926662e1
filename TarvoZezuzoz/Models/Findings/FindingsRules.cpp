#include "FindingsRules.h"

#include "FindingsTask.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <map>

namespace FindingsRules {

namespace {

std::string lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

std::string plural(std::uint64_t count, const char* word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// One decimal with a full stop, whatever the locale.
std::string oneDecimal(double value)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, written.ptr);
}

bool isFixed(const Row& row)
{
    return row.status && *row.status == Wire::FindingStatus::fixed;
}

} // namespace

bool Filters::active() const
{
    return kind || severity || area || status || hideFixed || !searchText(query).empty();
}

std::string searchText(const std::string& query)
{
    const auto first = std::ranges::find_if_not(query, isBlankByte);
    const auto last = std::find_if_not(query.rbegin(), query.rend(), isBlankByte).base();
    return first < last ? lowered(std::string(first, last)) : std::string();
}

bool passes(const Row& row, const Filters& filters, const std::string& search)
{
    if (filters.kind && !(row.kind == *filters.kind))
        return false;
    if (filters.severity && !(row.severity == *filters.severity))
        return false;
    if (filters.area && row.area != *filters.area)
        return false;
    if (filters.status && (!row.status || !(*row.status == *filters.status)))
        return false;
    if (filters.hideFixed && isFixed(row))
        return false;
    if (search.empty())
        return true;
    for (const std::string* field : {&row.text, &row.task, &row.title})
        if (lowered(*field).find(search) != std::string::npos)
            return true;
    return row.file && lowered(*row.file).find(search) != std::string::npos;
}

std::vector<std::size_t> visible(const std::vector<Row>& recent, const Filters& filters)
{
    const std::string search = searchText(filters.query);
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < recent.size(); ++i)
        if (passes(recent[i], filters, search))
            shown.push_back(i);
    return shown;
}

void setHideFixed(Filters& filters, bool on)
{
    filters.hideFixed = on;
    if (on && filters.status && *filters.status == Wire::FindingStatus::fixed)
        filters.status.reset();
}

void toggleStatus(Filters& filters, const Wire::FindingStatus& status)
{
    if (filters.status && *filters.status == status)
        filters.status.reset();
    else
        filters.status = status;
    if (filters.status && *filters.status == Wire::FindingStatus::fixed)
        filters.hideFixed = false;
}

void clear(Filters& filters)
{
    filters = Filters{};
}

std::vector<std::string> pickKeys(const std::vector<Row>& recent)
{
    std::map<std::string, int> seen;
    std::vector<std::string> keys;
    keys.reserve(recent.size());
    for (const Row& row : recent) {
        std::string key = row.task + "#" + std::to_string(row.raisedIn) + "#" + row.text;
        const int times = ++seen[key];
        if (times > 1)
            key += "#" + std::to_string(times);
        keys.push_back(std::move(key));
    }
    return keys;
}

std::set<std::string> unpickHidden(const std::set<std::string>& picked, const std::vector<Row>& recent, const Filters& filters)
{
    std::set<std::string> kept = picked;
    const std::vector<std::string> keys = pickKeys(recent);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const Row& row = recent[i];
        const bool hiddenFixed = filters.hideFixed && isFixed(row);
        const bool otherStatus = filters.status && (!row.status || !(*row.status == *filters.status));
        if (hiddenFixed || otherStatus)
            kept.erase(keys[i]);
    }
    return kept;
}

std::vector<Row> pickedRows(const std::set<std::string>& picked, const std::vector<Row>& recent)
{
    const std::vector<std::string> keys = pickKeys(recent);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < recent.size(); ++i)
        if (picked.contains(keys[i]))
            rows.push_back(recent[i]);
    return rows;
}

std::vector<Wire::FindingKind> kindsByCount(const std::vector<Wire::StatsFindingCell>& cells)
{
    std::vector<std::pair<Wire::FindingKind, std::int64_t>> totals;
    for (const auto& cell : cells) {
        auto found = std::ranges::find_if(totals, [&](const auto& total) { return total.first == cell.kind; });
        if (found == totals.end())
            totals.emplace_back(cell.kind, std::int64_t(cell.count));
        else
            found->second += cell.count;
    }
    std::ranges::sort(totals, [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first.rawValue() < b.first.rawValue();
    });
    std::vector<Wire::FindingKind> kinds;
    for (const auto& total : totals)
        kinds.push_back(total.first);
    return kinds;
}

std::uint32_t top(const std::vector<Wire::StatsFindingCell>& cells)
{
    std::uint32_t largest = 0;
    for (const auto& cell : cells)
        largest = std::max(largest, cell.count);
    return largest == 0 ? 1 : largest;
}

std::uint32_t countAt(const std::vector<Wire::StatsFindingCell>& cells, const Wire::FindingKind& kind, const Wire::Severity& severity)
{
    const auto found = std::ranges::find_if(cells, [&](const auto& cell) { return cell.kind == kind && cell.severity == severity; });
    return found == cells.end() ? 0 : found->count;
}

double cellOpacity(std::uint32_t count, std::uint32_t top)
{
    return double(count) / double(std::max<std::uint32_t>(top, 1)) * 0.45 + 0.1;
}

Tone severityTone(const Wire::Severity& severity)
{
    if (severity == Wire::Severity::blocker)
        return Tone::cancelled;
    if (severity == Wire::Severity::major)
        return Tone::awaitingApproval;
    return Tone::muted;
}

std::vector<OutcomePart> outcomeParts(const Wire::StatsFindingOutcomes& outcomes)
{
    return {{"Fixed", outcomes.fixed, Tone::merged, Wire::FindingStatus::fixed},
        {"Disputed", outcomes.disputed, Tone::awaitingApproval, Wire::FindingStatus::disputed},
        {"Open", outcomes.open, Tone::cancelled, Wire::FindingStatus::open},
        {"Unknown", outcomes.unknown, Tone::faint, std::nullopt}};
}

std::uint64_t outcomeTotal(const Wire::StatsFindingOutcomes& outcomes)
{
    const std::uint64_t sum = std::uint64_t(outcomes.fixed) + outcomes.disputed + outcomes.open + outcomes.unknown;
    return sum == 0 ? 1 : sum;
}

std::vector<double> segmentWidths(const Wire::StatsFindingOutcomes& outcomes, double width)
{
    const double total = double(outcomeTotal(outcomes));
    std::vector<double> widths;
    for (const OutcomePart& part : outcomeParts(outcomes))
        if (part.count > 0)
            widths.push_back(std::max((width - 6) * double(part.count) / total, 3.0));
    return widths;
}

std::string rounds(double value)
{
    const double whole = std::round(value);
    if (whole == value) {
        const auto count = std::int64_t(whole);
        return std::to_string(count) + (count == 1 ? " round" : " rounds");
    }
    return oneDecimal(value) + " rounds";
}

std::string outcomeNote(const Wire::StatsFindingOutcomes& outcomes)
{
    if (!outcomes.roundsToFixMedian)
        return "click to filter";
    return "fixed in " + rounds(*outcomes.roundsToFixMedian) + " (median) · click to filter";
}

std::string agentTitle(const std::string& agent)
{
    if (agent == "claude")
        return "Claude Code";
    if (agent == "codex")
        return "Codex";
    if (agent == "shell")
        return "Shell";
    return FindingsTask::capitalised(agent);
}

std::string agentLine(const Wire::StatsFindingAgent& agent)
{
    return std::to_string(agent.findings) + " in " + plural(agent.rounds, "round") + " · " + std::to_string(agent.serious) + " serious";
}

std::string agentRate(const Wire::StatsFindingAgent& agent)
{
    return agent.perRound ? oneDecimal(*agent.perRound) : std::string("\u2013");
}

double agentScale(const std::vector<Wire::StatsFindingAgent>& agents)
{
    std::optional<double> largest;
    for (const auto& agent : agents)
        if (agent.perRound)
            largest = std::max(largest.value_or(*agent.perRound), *agent.perRound);
    return std::max(largest.value_or(1.0), 0.01);
}

std::string areaLine(const Wire::StatsFindingArea& area)
{
    return plural(area.tasks, "task") + " · " + std::to_string(area.serious) + " serious";
}

std::uint32_t areaScale(const std::vector<Wire::StatsFindingArea>& areas)
{
    std::uint32_t largest = 0;
    for (const auto& area : areas)
        largest = std::max(largest, area.count);
    return largest == 0 ? 1 : largest;
}

std::string totalsLine(std::uint32_t findings, std::uint32_t reviewRounds)
{
    return plural(findings, "finding") + " in " + plural(reviewRounds, "round");
}

std::string shownCount(std::size_t shown)
{
    return plural(shown, "finding") + " shown";
}

ReviewRules::Look statusStyle(const std::optional<Wire::FindingStatus>& status)
{
    if (!status)
        return {"", "Task gone", Tone::faint};
    if (*status == Wire::FindingStatus::open)
        return {"", "Open", Tone::cancelled};
    if (*status == Wire::FindingStatus::fixed)
        return {"", "Fixed", Tone::merged};
    if (*status == Wire::FindingStatus::disputed)
        return {"", "Disputed", Tone::awaitingApproval};
    return {"", FindingsTask::capitalised(status->rawValue()), Tone::muted};
}

std::string fixedChip(const std::vector<Row>& recent)
{
    return "Hide fixed · " + std::to_string(std::ranges::count_if(recent, isFixed));
}

} // namespace FindingsRules
