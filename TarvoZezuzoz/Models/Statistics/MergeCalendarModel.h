#pragma once

// The merge calendar's grid: the factory's merges per day placed in week columns (Sunday at the
// top) by their dates in UTC, with month labels, the total, the longest and current streaks, the
// busiest day and a shade level for every day; and the demo year of made-up merges.

#include <TarvoKit/Wire/Statistics.h>

#include <QDate>
#include <QLocale>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MergeCalendarModel {
    struct Day {
        std::string day;
        // The calendar day of the text, taken in UTC.
        QDate date;
        std::int64_t merges = 0;
        // 0 to 4.
        std::int64_t level = 0;
        friend bool operator==(const Day&, const Day&) = default;
    };
    struct MonthLabel {
        std::size_t week = 0;
        std::string name;
        friend bool operator==(const MonthLabel&, const MonthLabel&) = default;
    };
    using Week = std::array<std::optional<Day>, 7>;

    std::vector<Week> weeks;
    std::vector<MonthLabel> months;
    std::int64_t total = 0;
    std::int64_t longestStreak = 0;
    std::int64_t currentStreak = 0;
    std::optional<Day> busiest;
    std::int64_t cap = 0;

    // Days whose text is no "yyyy-MM-dd" date are left out. Each day stands on the cell its date
    // gives, counted from the first day, so a day missing from the input leaves its cell empty and
    // ends a streak; the input is expected oldest first.
    MergeCalendarModel(const std::vector<Wire::StatsCalendarDay>& days, const QLocale& locale);

    // The merges that earn the top shade: the 90th percentile of the active days' counts.
    static std::int64_t capOf(std::vector<std::int64_t> counts);
    // The day's shade for a cap.
    static std::int64_t levelOf(std::int64_t merges, std::int64_t cap);
    // A year of made-up merges ending on `today`, starting on the Sunday 52 weeks before its week.
    static std::vector<Wire::StatsCalendarDay> sample(QDate today);

    friend bool operator==(const MergeCalendarModel&, const MergeCalendarModel&) = default;
};
