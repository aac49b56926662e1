#include <TarvoZezuzoz/Models/SchedulePicks.h>

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

const QDateTime afternoon(QDate(2026, 10, 13), QTime(15, 30, 20), QTimeZone::utc());

TEST(SchedulePicks, MidnightAnHourAndNineTomorrowInThatOrder)
{
    const auto picks = SchedulePicks::picks(afternoon);
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks[0].label, "Tonight 12 AM");
    EXPECT_EQ(picks[0].moment, QDateTime(QDate(2026, 10, 14), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(picks[1].label, "In 1 hour");
    EXPECT_EQ(picks[1].moment, afternoon.addSecs(3600));
    EXPECT_EQ(picks[2].label, "Tomorrow 9 AM");
    EXPECT_EQ(picks[2].moment, QDateTime(QDate(2026, 10, 14), QTime(9, 0), QTimeZone::utc()));
}

TEST(SchedulePicks, AWordPicksTheLabelItStartsInLowerCase)
{
    struct Row {
        const char* word;
        const char* label;
    };
    for (const Row row : {Row{"tonight", "Tonight 12 AM"}, Row{"in", "In 1 hour"}, Row{"tomorrow", "Tomorrow 9 AM"},
             Row{"t", "Tonight 12 AM"}, Row{"In", "Tonight 12 AM"}, Row{"next week", "Tonight 12 AM"},
             Row{"", "Tonight 12 AM"}})
        EXPECT_EQ(SchedulePicks::matching(row.word, afternoon).label, row.label) << row.word;
}

} // namespace
