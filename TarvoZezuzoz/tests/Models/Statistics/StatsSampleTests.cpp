#include <TarvoZezuzoz/Models/Statistics/StatsSample.h>

#include <TarvoKit/Wire/Coding.h>

#include <gtest/gtest.h>

#include <numeric>

namespace statssampletests {

// 2027-01-15 08:00:00 UTC, a Friday.
constexpr std::uint64_t now = 1'800'000'000'000;

std::pair<std::uint64_t, std::uint64_t> sums(const std::vector<Wire::StatsDay>& days)
{
    std::uint64_t merges = 0;
    std::uint64_t hands = 0;
    for (const Wire::StatsDay& day : days) {
        merges += day.merges;
        hands += day.hands;
    }
    return {merges, hands};
}

TEST(StatsSample, DailySeriesBucketsByRange)
{
    struct Case {
        int days;
        std::size_t buckets;
        std::uint64_t merges;
        std::uint64_t hands;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 24, 14, 10}, {3, 72, 40, 34}, {7, 7, 7, 4}, {30, 30, 46, 15}, {90, 90, 138, 45}};
    for (const Case& row : cases) {
        const auto series = StatsSample::daily(row.days, now);
        EXPECT_EQ(series.size(), row.buckets) << row.days;
        EXPECT_EQ(sums(series), std::pair(row.merges, row.hands)) << row.days;
    }
    const auto week = StatsSample::daily(7, now);
    EXPECT_EQ(week.front().day, "2027-01-09");
    EXPECT_EQ(week.back().day, "2027-01-15");
    const auto day = StatsSample::daily(1, now);
    EXPECT_EQ(day.back().day, "2027-01-15T08:00");
    EXPECT_EQ(day.front().day, "2027-01-14T09:00");
    EXPECT_EQ(StatsSample::daily(4, now).size(), 4u);
}

TEST(StatsSample, HeatMapSumsAndHalvesAwayFromZero)
{
    const std::pair<int, std::pair<std::uint64_t, std::uint64_t>> cases[] = {
        {30, {341, 55}}, {7, {102, 5}}, {3, {56, 0}}, {1, {36, 0}}, {90, {946, 160}}, {0, {36, 0}}};
    for (const auto& [days, expected] : cases) {
        const auto cells = StatsSample::hours(days);
        ASSERT_EQ(cells.size(), 168u);
        std::uint64_t merges = 0;
        std::uint64_t hands = 0;
        for (const auto& cell : cells) {
            merges += cell.merges;
            hands += cell.hands;
        }
        EXPECT_EQ(std::pair(merges, hands), expected) << days;
    }
    const auto month = StatsSample::hours(30);
    EXPECT_EQ(month[24 + 13].hands, 3u);
    EXPECT_EQ(month[19].merges, 1u);
    EXPECT_EQ(month[2 * 24 + 14].merges, 12u);
}

TEST(StatsSample, FindingsMatrixIsStablySortedByCount)
{
    const auto findings = StatsSample::findings(now);
    std::vector<std::string> order;
    for (const auto& cell : findings.matrix)
        order.push_back(std::string(cell.kind.rawValue()) + "/" + std::string(cell.severity.rawValue()));
    const std::vector<std::string> expected{"code/major",  "code/minor",  "proof/major",   "proof/minor", "code/blocker", "scope/major",
                                            "proof/blocker", "scope/minor", "risk/major", "risk/minor",  "scope/blocker", "risk/blocker"};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(findings.recent.size(), 15u);
    EXPECT_FALSE(findings.recent[1].file.has_value());
    EXPECT_FALSE(findings.recent[14].status.has_value());
    EXPECT_EQ(findings.recent[14].at, now - 300 * 3'600'000ull);
}

TEST(StatsSample, AbsentFieldsStayAbsentWhenEncoded)
{
    const Wire::StatsSummary summary = StatsSample::summary(30, now, "Europe/Amsterdam", QDate(2027, 1, 15));
    EXPECT_FALSE(summary.totals.closed.has_value());
    EXPECT_FALSE(summary.goal.has_value());
    EXPECT_FALSE(summary.topTasks[2].costUsd.has_value());
    EXPECT_FALSE(summary.manualMerges->recent[6].by.has_value());
    EXPECT_EQ(summary.since, now - 30 * 86'400'000ull);
    EXPECT_EQ(summary.timeZone, "Europe/Amsterdam");
    const std::string json = Wire::encodeJSON(summary).value();
    EXPECT_EQ(json.find("\"closed\""), std::string::npos);
    const auto back = Wire::decodeJSON<Wire::StatsSummary>(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(Wire::encodeJSON(*back).value(), json);
}

TEST(StatsSample, CalendarRunsFromASundayToToday)
{
    const auto days = StatsSample::calendar(QDate(2027, 1, 15));
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(QDate::fromString(QString::fromStdString(days.front().day), Qt::ISODate).dayOfWeek(), 7);
    EXPECT_EQ(days.back().day, "2027-01-15");
    EXPECT_GE(days.size(), 52u * 7);
}

} // namespace statssampletests
