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

QDateTime at(const QTimeZone& zone, QDate day, QTime time)
{
    return QDateTime(day, time, zone);
}

// Picks around the clock changes of named zones: the 23-hour spring day, the 25-hour autumn day and
// a zone whose clocks skip midnight itself.
TEST(SchedulePicks, CalendarDaysAcrossClockChanges)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    const QTimeZone santiago("America/Santiago");
    ASSERT_TRUE(berlin.isValid() && newYork.isValid() && santiago.isValid());
    struct Row {
        const char* label;
        QDateTime now;
        qint64 untilMidnight;
        qint64 untilNine;
    };
    const qint64 hour = 3600;
    for (const Row& row : {
             // The evening before the short day: a day later is already past that day's end.
             Row{"Berlin, 23:30 before spring forward", at(berlin, QDate(2026, 3, 28), QTime(23, 30)), hour / 2,
                 8 * hour + hour / 2},
             Row{"Berlin, 00:30 on the short day", at(berlin, QDate(2026, 3, 29), QTime(0, 30)), 22 * hour + hour / 2,
                 31 * hour + hour / 2},
             Row{"Berlin, 23:30 on the short day", at(berlin, QDate(2026, 3, 29), QTime(23, 30)), hour / 2,
                 9 * hour + hour / 2},
             Row{"Berlin, 23:30 before falling back", at(berlin, QDate(2026, 10, 24), QTime(23, 30)), hour / 2,
                 10 * hour + hour / 2},
             Row{"Berlin, 00:30 on the long day", at(berlin, QDate(2026, 10, 25), QTime(0, 30)), 24 * hour + hour / 2,
                 33 * hour + hour / 2},
             Row{"New York, 23:30 before spring forward", at(newYork, QDate(2026, 3, 7), QTime(23, 30)), hour / 2,
                 8 * hour + hour / 2},
             Row{"New York, 22:00 before falling back", at(newYork, QDate(2026, 10, 31), QTime(22, 0)), 2 * hour,
                 12 * hour},
             // Santiago's clocks go from 23:59:59 to 01:00: its day starts at one in the morning.
             Row{"Santiago, 23:30 before midnight is skipped", at(santiago, QDate(2026, 9, 5), QTime(23, 30)), hour / 2,
                 8 * hour + hour / 2},
         }) {
        const auto picks = SchedulePicks::picks(row.now);
        EXPECT_EQ(row.now.secsTo(picks[0].moment), row.untilMidnight) << row.label;
        EXPECT_EQ(picks[0].moment.date(), row.now.date().addDays(1)) << row.label;
        EXPECT_EQ(row.now.secsTo(picks[2].moment), row.untilNine) << row.label;
        EXPECT_EQ(picks[2].moment.date(), row.now.date().addDays(1)) << row.label;
        EXPECT_EQ(picks[2].moment.time(), QTime(9, 0)) << row.label;
        EXPECT_EQ(row.now.secsTo(picks[1].moment), hour) << row.label;
    }
}

TEST(SchedulePicks, AtHalfPastElevenAndHalfPastMidnight)
{
    const QDateTime lateEvening(QDate(2026, 10, 13), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(lateEvening.secsTo(SchedulePicks::picks(lateEvening)[0].moment), 1800);
    EXPECT_EQ(lateEvening.secsTo(SchedulePicks::picks(lateEvening)[2].moment), 9 * 3600 + 1800);
    const QDateTime pastMidnight(QDate(2026, 10, 14), QTime(0, 30), QTimeZone::utc());
    EXPECT_EQ(pastMidnight.secsTo(SchedulePicks::picks(pastMidnight)[0].moment), 23 * 3600 + 1800);
    EXPECT_EQ(pastMidnight.secsTo(SchedulePicks::picks(pastMidnight)[2].moment), 32 * 3600 + 1800);
}

TEST(SchedulePicks, APickShowsChosenWithinAMinuteEitherSide)
{
    const SchedulePick pick{"In 1 hour", afternoon.addSecs(3600)};
    struct Row {
        qint64 offsetMilliseconds;
        bool chosen;
    };
    for (const Row row : {Row{0, true}, Row{59'999, true}, Row{-59'999, true}, Row{60'000, false}, Row{-60'000, false},
             Row{3'600'000, false}})
        EXPECT_EQ(SchedulePicks::isChosen(pick.moment.addMSecs(row.offsetMilliseconds), pick), row.chosen)
            << row.offsetMilliseconds;
}

TEST(SchedulePicks, AtElevenTheComingMidnightAndAnHourFromNowAreBothChosen)
{
    const QDateTime eleven(QDate(2026, 10, 13), QTime(23, 0), QTimeZone::utc());
    const QDateTime chosen = SchedulePicks::initialMoment(std::nullopt, eleven);
    const auto picks = SchedulePicks::picks(eleven);
    EXPECT_TRUE(SchedulePicks::isChosen(chosen, picks[0]));
    EXPECT_TRUE(SchedulePicks::isChosen(chosen, picks[1]));
    EXPECT_FALSE(SchedulePicks::isChosen(chosen, picks[2]));
}

TEST(SchedulePicks, TheStartBeginsAtTheTasksOwnStartElseTheComingMidnight)
{
    const QDateTime own = afternoon.addDays(3);
    EXPECT_EQ(SchedulePicks::initialMoment(own, afternoon), own);
    EXPECT_EQ(SchedulePicks::initialMoment(std::nullopt, afternoon),
              QDateTime(QDate(2026, 10, 14), QTime(0, 0), QTimeZone::utc()));
}

TEST(SchedulePicks, ScheduleNeverSendsAMomentAlreadyPast)
{
    struct Row {
        const char* label;
        qint64 offsetSeconds;
        qint64 sentOffsetSeconds;
    };
    for (const Row row : {Row{"an hour ahead", 3600, 3600}, Row{"now", 0, 0}, Row{"a second ago", -1, 0},
             Row{"a day ago", -86'400, 0}})
        EXPECT_EQ(afternoon.secsTo(SchedulePicks::startMoment(afternoon.addSecs(row.offsetSeconds), afternoon)),
                  row.sentOffsetSeconds)
            << row.label;
}

TEST(SchedulePicks, TheBadgeWritesTheDateOnlyADayOrMoreAway)
{
    const QLocale english(QStringLiteral("en_US"));
    struct Row {
        const char* label;
        qint64 offsetSeconds;
        const char* text;
    };
    // `afternoon` is 15:30:20.
    for (const Row row : {Row{"an hour ahead", 3600, "Starts 4:30 PM"}, Row{"86,399 s ahead", 86'399, "Starts 3:30 PM"},
             Row{"86,400 s ahead", 86'400, "Starts Oct 14, 3:30 PM"}, Row{"passed", -7200, "Starts 1:30 PM"},
             Row{"two months ahead", 61 * 86'400, "Starts Dec 13, 3:30 PM"}}) {
        QString written = SchedulePicks::badgeText(afternoon.addSecs(row.offsetSeconds), afternoon, english);
        written.replace(QLatin1Char(' '), QChar(0x202F));
        QString expected = QString::fromUtf8(row.text);
        expected.replace(QLatin1Char(' '), QChar(0x202F));
        EXPECT_EQ(written, expected) << row.label;
    }
    const QLocale german(QStringLiteral("de_DE"));
    EXPECT_EQ(SchedulePicks::badgeTime(afternoon.addDays(2), afternoon, german).left(7), QStringLiteral("15 Okt."));
    EXPECT_TRUE(SchedulePicks::badgeHelp(afternoon, english).startsWith(QStringLiteral("Tuesday, October 13, 2026")));
}

} // namespace
