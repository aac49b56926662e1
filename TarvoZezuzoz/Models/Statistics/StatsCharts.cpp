#include <TarvoZezuzoz/Models/Statistics/StatsCharts.h>

#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>

#include <algorithm>
#include <charconv>

namespace StatsCharts {

double barGap(std::size_t bars)
{
    return bars <= 40 ? 2 : 1;
}

double barWidth(double width, std::size_t bars)
{
    const double count = double(std::max<std::size_t>(bars, 1));
    const double gaps = bars > 0 ? barGap(bars) * double(bars - 1) : 0;
    return std::max((width - gaps) / count, 1.0);
}

double barHeight(std::uint32_t value, std::uint32_t peak, double height)
{
    if (value == 0)
        return 2;
    return std::max(height * double(value) / double(std::max<std::uint32_t>(peak, 1)), 3.0);
}

std::uint32_t peakOf(const std::vector<std::uint32_t>& values)
{
    std::uint32_t peak = 1;
    for (const std::uint32_t value : values)
        peak = std::max(peak, value);
    return peak;
}

std::string axisEnd(const std::vector<Wire::StatsDay>& days)
{
    return !days.empty() && days.front().day.find('T') != std::string::npos ? "now" : "today";
}

double listBarWidth(double width, double fraction)
{
    return std::max(width * fraction, 4.0);
}

HeatGrid::HeatGrid(const std::vector<Wire::StatsHourCell>& cells, Series series)
{
    for (const Wire::StatsHourCell& cell : cells) {
        if (cell.weekday > 6 || cell.hour > 23)
            continue;
        const std::uint32_t value = series == Series::hands ? cell.hands : cell.merges;
        m_values[std::size_t(cell.weekday * 24 + cell.hour)] = value;
    }
    for (const std::uint32_t value : m_values) {
        m_peak = std::max(m_peak, value);
        m_total += value;
    }
}

std::optional<double> HeatGrid::opacity(int weekday, int hour) const
{
    const std::uint32_t value = at(weekday, hour);
    if (value == 0)
        return std::nullopt;
    return 0.82 * double(value) / double(m_peak) + 0.18;
}

int HeatGrid::busiestHour() const
{
    int best = 0;
    std::uint64_t bestSum = 0;
    for (int hour = 0; hour < 24; ++hour) {
        std::uint64_t sum = 0;
        for (int weekday = 0; weekday < 7; ++weekday)
            sum += at(weekday, hour);
        if (sum > bestSum) {
            best = hour;
            bestSum = sum;
        }
    }
    return best;
}

std::pair<int, int> HeatGrid::busiestSlot() const
{
    const auto best = std::max_element(m_values.begin(), m_values.end());
    const int index = int(best - m_values.begin());
    return {index / 24, index % 24};
}

std::string noun(Series series, std::uint64_t count)
{
    const char* word = series == Series::hands ? "hand" : "merge";
    return count == 1 ? std::string(word) : std::string(word) + "s";
}

std::string describe(const HeatGrid& grid, Series series, const HeatNames& names, int weekday, int hour)
{
    const std::uint32_t value = grid.at(weekday, hour);
    return names.weekday(weekday) + " " + names.hour(hour) + ": " + std::to_string(value) + " " + noun(series, value);
}

std::string busiestNote(const HeatGrid& grid, Series series, const HeatNames& names)
{
    if (grid.total() < 1)
        return series == Series::hands ? "No hands raised in this window." : "No merges in this window yet.";
    const int hour = grid.busiestHour();
    std::uint64_t atHour = 0;
    for (int weekday = 0; weekday < 7; ++weekday)
        atHour += grid.at(weekday, hour);
    const long long share = StatsFormat::rounded(double(atHour) / double(grid.total()) * 100);
    const auto [slotDay, slotHour] = grid.busiestSlot();
    std::string note = series == Series::hands ? "Most hands go up" : "Most merges land";
    note += " around " + names.hour(hour) + "\u2013" + names.hour((hour + 1) % 24);
    note += " (" + std::to_string(share) + "% of them); the busiest slot is " + describe(grid, series, names, slotDay, slotHour) + ".";
    return note;
}

std::array<int, 7> weekdayOrder(int firstWeekday)
{
    std::array<int, 7> order{};
    for (int index = 0; index < 7; ++index)
        order[std::size_t(index)] = ((firstWeekday - 1 + index) % 7 + 7) % 7;
    return order;
}

namespace {

std::optional<int> wholeNumber(const std::string& word)
{
    std::string_view digits = word;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int value = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<HeatDemo> heatDemo(const std::vector<std::string>& words)
{
    if (!words.empty() && words.front() == "hands")
        return HeatDemo{true, std::nullopt};
    if (words.size() != 2)
        return std::nullopt;
    const auto weekday = wholeNumber(words[0]);
    const auto hour = wholeNumber(words[1]);
    if (!weekday || !hour || *weekday < 0 || *weekday >= 7 || *hour < 0 || *hour >= 24)
        return std::nullopt;
    return HeatDemo{false, std::pair{*weekday, *hour}};
}

} // namespace StatsCharts
