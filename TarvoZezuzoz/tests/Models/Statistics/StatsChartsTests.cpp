#include <TarvoZezuzoz/Models/Statistics/StatsCharts.h>
#include <TarvoZezuzoz/Models/Statistics/StatsSample.h>
#include <TarvoZezuzoz/Models/Statistics/StatsScreenRules.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace statschartstests {

using namespace StatsCharts;

const HeatNames names{[](int weekday) { return std::string(std::array{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}[std::size_t(weekday)]); },
                      [](int hour) { return std::to_string(hour) + ":00"; }};

TEST(StatsCharts, BarGeometry)
{
    EXPECT_EQ(barGap(40), 2);
    EXPECT_EQ(barGap(41), 1);
    EXPECT_EQ(barWidth(300, 1), 300);
    EXPECT_EQ(barWidth(100, 0), 100);
    EXPECT_DOUBLE_EQ(barWidth(118, 40), 1);
    EXPECT_EQ(barHeight(0, 1000, 64), 2);
    EXPECT_EQ(barHeight(1, 1000, 64), 3);
    EXPECT_EQ(barHeight(1000, 1000, 64), 64);
    EXPECT_EQ(peakOf({}), 1u);
    EXPECT_EQ(listBarWidth(200, 0), 4);
    EXPECT_EQ(axisEnd({}), "today");
    EXPECT_EQ(axisEnd({{"2027-01-15T08:00", 0, 0}}), "now");
    EXPECT_EQ(axisEnd({{"2027-01-15", 0, 0}}), "today");
}

TEST(StatsCharts, HeatGridPlacesCellsByTheirOwnFields)
{
    std::vector<Wire::StatsHourCell> cells = StatsSample::hours(30);
    std::reverse(cells.begin(), cells.end());
    const HeatGrid grid(cells, Series::merges);
    EXPECT_EQ(grid.at(2, 14), 12u);
    EXPECT_EQ(grid.total(), 341u);
    EXPECT_EQ(grid.busiestSlot(), std::pair(2, 14));
    const HeatGrid strays({{7, 3, 9, 0}, {1, 24, 9, 0}, {1, 3, 2, 0}}, Series::merges);
    EXPECT_EQ(strays.total(), 2u);
}

TEST(StatsCharts, HeatOpacityAndTies)
{
    std::vector<Wire::StatsHourCell> cells{{1, 5, 100, 0}, {3, 7, 1, 0}};
    const HeatGrid grid(cells, Series::merges);
    EXPECT_DOUBLE_EQ(*grid.opacity(1, 5), 1.0);
    EXPECT_NEAR(*grid.opacity(3, 7), 0.1882, 1e-9);
    EXPECT_FALSE(grid.opacity(0, 0).has_value());
    const HeatGrid tied({{1, 9, 4, 0}, {0, 9, 4, 0}, {2, 3, 8, 0}}, Series::merges);
    EXPECT_EQ(tied.busiestHour(), 3);
    EXPECT_EQ(tied.busiestSlot(), std::pair(2, 3));
    const HeatGrid sameSlot({{1, 9, 4, 0}, {0, 10, 4, 0}}, Series::merges);
    EXPECT_EQ(sameSlot.busiestSlot(), std::pair(0, 10));
    EXPECT_EQ(sameSlot.busiestHour(), 9);
}

TEST(StatsCharts, BusiestNotes)
{
    EXPECT_EQ(busiestNote(HeatGrid({}, Series::hands), Series::hands, names), "No hands raised in this window.");
    EXPECT_EQ(busiestNote(HeatGrid({}, Series::merges), Series::merges, names), "No merges in this window yet.");
    EXPECT_EQ(busiestNote(HeatGrid({{2, 23, 1, 0}}, Series::merges), Series::merges, names),
              "Most merges land around 23:00\u20130:00 (100% of them); the busiest slot is Tue 23:00: 1 merge.");
    std::vector<Wire::StatsHourCell> eighth{{1, 4, 1, 0}};
    for (int hour = 10; hour < 17; ++hour)
        eighth.push_back({3, std::uint16_t(hour), 1, 0});
    const std::string note = busiestNote(HeatGrid(eighth, Series::merges), Series::merges, names);
    EXPECT_NE(note.find("(13% of them)"), std::string::npos) << note;
}

TEST(StatsCharts, WeekdayOrderAndDemoWords)
{
    EXPECT_EQ(weekdayOrder(1), (std::array{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(weekdayOrder(2), (std::array{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_TRUE(heatDemo({"hands"})->hands);
    EXPECT_EQ(heatDemo({"2", "14"})->hover, std::pair(2, 14));
    EXPECT_EQ(heatDemo({"+2", "14"})->hover, std::pair(2, 14));
    for (const std::vector<std::string>& ignored : std::vector<std::vector<std::string>>{{}, {"7", "1"}, {"merges"}, {"1", "2", "3"}, {"a", "1"}, {"1", "-1"}})
        EXPECT_FALSE(heatDemo(ignored).has_value());
}

TEST(StatsScreenRules, NarrowAdminAndStoredRange)
{
    EXPECT_TRUE(StatsScreenRules::narrow(1400, 250, true));
    EXPECT_FALSE(StatsScreenRules::narrow(1000, 68, false));
    EXPECT_TRUE(StatsScreenRules::narrow(1000, 128, false));
    EXPECT_FALSE(StatsScreenRules::narrow(1170, 250, true));
    EXPECT_FALSE(StatsScreenRules::narrow(1170, 250, false));
    Wire::Member member;
    member.role = "member";
    EXPECT_TRUE(StatsScreenRules::isAdmin(false, std::nullopt));
    EXPECT_FALSE(StatsScreenRules::isAdmin(true, std::nullopt));
    EXPECT_FALSE(StatsScreenRules::isAdmin(true, member));
    member.role = "admin";
    EXPECT_TRUE(StatsScreenRules::isAdmin(true, member));
    EXPECT_EQ(StatsScreenRules::storedDays(std::nullopt), 30u);
    EXPECT_EQ(StatsScreenRules::storedDays(std::string("7")), 7u);
    EXPECT_EQ(StatsScreenRules::storedDays(std::string("-3")), 30u);
    EXPECT_EQ(StatsScreenRules::storedDays(std::string("99999999999")), 30u);
}

TEST(StatsScreenRules, AnswersAreKeptPerRange)
{
    StatsScreenRules::Answers answers;
    Wire::StatsSummary month;
    month.days = 30;
    Wire::StatsSummary week;
    week.days = 7;
    answers.keep(week);
    answers.keep(month);
    ASSERT_NE(answers.forRange(7), nullptr);
    EXPECT_EQ(answers.forRange(7)->days, 7u);
    EXPECT_EQ(answers.forRange(1), nullptr);
}

} // namespace statschartstests
