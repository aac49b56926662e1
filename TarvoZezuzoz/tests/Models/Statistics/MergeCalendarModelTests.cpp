#include <TarvoZezuzoz/Models/Statistics/MergeCalendarModel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

std::vector<Wire::StatsCalendarDay> run(const char* first, std::vector<std::uint32_t> counts)
{
    std::vector<Wire::StatsCalendarDay> days;
    QDate day = QDate::fromString(QString::fromLatin1(first), QStringLiteral("yyyy-MM-dd"));
    for (const std::uint32_t count : counts) {
        days.push_back({day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), count});
        day = day.addDays(1);
    }
    return days;
}

// Where each day stands: its week column and weekday row, Sunday 0.
std::vector<std::pair<std::size_t, std::size_t>> cells(const MergeCalendarModel& model)
{
    std::vector<std::pair<std::size_t, std::size_t>> placed;
    for (std::size_t week = 0; week < model.weeks.size(); ++week)
        for (std::size_t row = 0; row < 7; ++row)
            if (model.weeks[week][row])
                placed.emplace_back(week, row);
    return placed;
}

struct PlacementRow {
    const char* name;
    std::vector<Wire::StatsCalendarDay> days;
    std::size_t weeks;
    std::vector<std::pair<std::size_t, std::size_t>> cells;
};

class CalendarPlacement : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(CalendarPlacement, PutsEachDayOnItsDatesCell)
{
    const MergeCalendarModel model(GetParam().days, QLocale(QLocale::English));
    EXPECT_EQ(model.weeks.size(), GetParam().weeks);
    EXPECT_EQ(cells(model), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, CalendarPlacement,
    ::testing::Values(
        // 2025-03-01 is a Saturday: six empty cells before it, then March 2 opens the next week.
        PlacementRow{"SaturdayStart", run("2025-03-01", {1, 2}), 2, {{0, 6}, {1, 0}}},
        PlacementRow{"SundayStart", run("2025-03-02", {1}), 1, {{0, 0}}},
        // The end of February in a leap year and the turn of a year keep the weekday of each day.
        PlacementRow{"LeapFebruaryEnd", run("2024-02-28", {1, 1, 1}), 1, {{0, 3}, {0, 4}, {0, 5}}},
        PlacementRow{"YearEnd", run("2025-12-30", {1, 1, 1, 1, 1}), 1, {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}},
        // A missing day leaves its cell empty; an unreadable day is left out.
        PlacementRow{"GapStaysEmpty", {{"2025-03-02", 1}, {"2025-03-04", 1}}, 1, {{0, 0}, {0, 2}}},
        PlacementRow{"UnreadableDropped", {{"2025-03-02", 1}, {"2025/03/03", 4}, {"", 2}, {"2025-03-04", 1}}, 1, {{0, 0}, {0, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalendarPlacement, IsTheSameInEveryTimeZone)
{
    const auto days = run("2025-02-27", {1, 0, 3, 2, 5, 0, 1, 4});
    const char* before = std::getenv("TZ");
    const std::string kept = before ? before : "";
    std::vector<MergeCalendarModel> models;
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles", "Asia/Kathmandu"}) {
        setenv("TZ", zone, 1);
        tzset();
        models.emplace_back(days, QLocale(QLocale::English));
    }
    if (before)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    for (const MergeCalendarModel& model : models)
        EXPECT_EQ(model, models.front());
    ASSERT_EQ(models.front().months.size(), 2u);
    EXPECT_EQ(models.front().months[1].week, 1u) << "March is labelled on the first week whose top day is in March";
}

struct StreakRow {
    const char* name;
    std::vector<Wire::StatsCalendarDay> days;
    std::int64_t longest;
    std::int64_t current;
};

class CalendarStreaks : public ::testing::TestWithParam<StreakRow> {};

TEST_P(CalendarStreaks, CountRunsOfCalendarDays)
{
    const MergeCalendarModel model(GetParam().days, QLocale(QLocale::English));
    EXPECT_EQ(model.longestStreak, GetParam().longest);
    EXPECT_EQ(model.currentStreak, GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(Calendar, CalendarStreaks,
                         ::testing::Values(StreakRow{"BrokenThenTwo", run("2025-03-02", {1, 0, 1, 1}), 2, 2},
                                           StreakRow{"TodayWithoutMergeStillCounts", run("2025-03-02", {1, 1, 0}), 2, 2},
                                           StreakRow{"TwoQuietDaysEndIt", run("2025-03-02", {1, 0, 0}), 1, 0},
                                           StreakRow{"AGapEndsARun", {{"2025-03-02", 1}, {"2025-03-03", 1}, {"2025-03-05", 1}}, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalendarLevels, CapIsTheNinetiethPercentileOfActiveDays)
{
    EXPECT_EQ(MergeCalendarModel::capOf({}), 0);
    EXPECT_EQ(MergeCalendarModel::capOf({0, 1}), 1);
    EXPECT_EQ(MergeCalendarModel::capOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 9);
    EXPECT_EQ(MergeCalendarModel::capOf({1, 2, 3, 7}), 7);
    const std::vector<std::pair<std::int64_t, std::int64_t>> levels{{0, 0}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {40, 4}};
    for (const auto& [merges, level] : levels)
        EXPECT_EQ(MergeCalendarModel::levelOf(merges, 9), level) << merges;
    EXPECT_EQ(MergeCalendarModel::levelOf(5, 1), 1);
}

TEST(CalendarBusiest, TheEarliestOfTheTopCountWins)
{
    const MergeCalendarModel model(run("2025-03-02", {5, 1, 0, 2, 0, 0, 0, 5}), QLocale(QLocale::English));
    ASSERT_TRUE(model.busiest.has_value());
    EXPECT_EQ(model.busiest->day, "2025-03-02");
    EXPECT_EQ(model.total, 13);
    const MergeCalendarModel quiet(run("2025-03-02", {0, 0}), QLocale(QLocale::English));
    EXPECT_FALSE(quiet.busiest.has_value());
    EXPECT_EQ(MergeCalendarModel({}, QLocale(QLocale::English)).weeks.size(), 0u);
}

TEST(CalendarMonths, ThinTheLabelsOfAYearAndKeepThoseOfAShortRange)
{
    const MergeCalendarModel year(MergeCalendarModel::sample(QDate(2025, 6, 18)), QLocale(QLocale::English));
    ASSERT_EQ(year.weeks.size(), 53u);
    for (std::size_t n = 1; n < year.months.size(); ++n)
        EXPECT_GE(year.months[n].week - year.months[n - 1].week, 3u);
    EXPECT_LT(year.months.back().week, 51u);
    const MergeCalendarModel month(run("2025-03-30", std::vector<std::uint32_t>(10, 1)), QLocale(QLocale::English));
    ASSERT_EQ(month.months.size(), 2u);
    EXPECT_EQ(month.months[0].name, "Mar");
    EXPECT_EQ(month.months[1].name, "Apr");
}

TEST(CalendarSample, AYearFromASundayWithAQuietFortnightAndFourSpikes)
{
    const auto days = MergeCalendarModel::sample(QDate(2025, 6, 18));
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(QDate::fromString(QString::fromStdString(days.front().day), QStringLiteral("yyyy-MM-dd")).dayOfWeek(), 7);
    EXPECT_EQ(days.back().day, "2025-06-18");
    EXPECT_EQ(days.size(), 364u + 4u);
    const std::vector<std::uint32_t> opening{0, 2, 0, 0, 1, 1, 0, 1, 0, 0, 1, 2, 2, 1};
    for (std::size_t i = 0; i < opening.size(); ++i)
        EXPECT_EQ(days[i].merges, opening[i]) << i;
    for (std::size_t i = 180; i < 192; ++i)
        EXPECT_EQ(days[i].merges, 0u) << i;
    for (const std::size_t spike : {33u, 130u, 227u, 324u})
        EXPECT_GE(days[spike].merges, 7u) << spike;
}

} // namespace
