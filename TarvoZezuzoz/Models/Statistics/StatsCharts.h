#pragma once

// The geometry and texts of the dashboard's charts: the daily bars, the weekday-by-hour heat map
// and the proportional bars of the counted lists.

#include <TarvoKit/Wire/Statistics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace StatsCharts {

// Daily bars.
double barGap(std::size_t bars);
double barWidth(double width, std::size_t bars);
// The drawn height of a bar in a region `height` tall: at least 3 for any value, 2 for none.
double barHeight(std::uint32_t value, std::uint32_t peak, double height);
std::uint32_t peakOf(const std::vector<std::uint32_t>& values);
// The right end of the axis: "now" for hourly buckets, "today" for days.
std::string axisEnd(const std::vector<Wire::StatsDay>& days);

// Bar lists: the filled width of a bar of `count` against the peak, at least a 4-point stub.
double listBarWidth(double width, double fraction);

enum class Series { merges, hands };

// The hour grid read by each cell's own weekday and hour fields, whatever order the list has;
// cells outside the week are left out.
class HeatGrid {
public:
    HeatGrid(const std::vector<Wire::StatsHourCell>& cells, Series series);

    std::uint32_t at(int weekday, int hour) const { return m_values[std::size_t(weekday * 24 + hour)]; }
    std::uint32_t peak() const { return m_peak; }
    std::uint64_t total() const { return m_total; }
    // The cell's fill opacity: 0.18 for the smallest value up to 1 at the peak; none for an empty cell.
    std::optional<double> opacity(int weekday, int hour) const;
    // The hour of the day with the most over the week, the earliest on ties.
    int busiestHour() const;
    // The slot with the most, Sunday 0:00 first on ties.
    std::pair<int, int> busiestSlot() const;

private:
    std::array<std::uint32_t, 168> m_values{};
    std::uint32_t m_peak = 1;
    std::uint64_t m_total = 0;
};

struct HeatNames {
    // A short weekday name, 0 = Sunday.
    std::function<std::string(int)> weekday;
    std::function<std::string(int)> hour;
};

// "merge" or "merges", "hand" or "hands".
std::string noun(Series series, std::uint64_t count);
// "Tue 2 PM: 12 merges".
std::string describe(const HeatGrid& grid, Series series, const HeatNames& names, int weekday, int hour);
// The sentence under the heat map.
std::string busiestNote(const HeatGrid& grid, Series series, const HeatNames& names);
// The rows' weekdays in the calendar's order, 0 = Sunday; `firstWeekday` counts 1 = Sunday.
std::array<int, 7> weekdayOrder(int firstWeekday);

// What the scripted demo's words ask of the heat map: the hands series, or one slot to hover.
struct HeatDemo {
    bool hands = false;
    std::optional<std::pair<int, int>> hover;
};
std::optional<HeatDemo> heatDemo(const std::vector<std::string>& words);

} // namespace StatsCharts
