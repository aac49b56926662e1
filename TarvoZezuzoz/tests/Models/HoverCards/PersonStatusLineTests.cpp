#include <TarvoZezuzoz/Models/HoverCards/PersonStatusLine.h>

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

std::chrono::system_clock::time_point at(const QDateTime& moment)
{
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
}

PersonStatus endingAt(const QDateTime& moment)
{
    return {"\U0001F334", "Out", at(moment), PersonStatus::Kind::outOfOffice};
}

// Friday 18 December 2026, mid-morning, in a zone an hour east of UTC.
const QTimeZone zone(3600);
const QDateTime now(QDate(2026, 12, 18), QTime(10, 15), zone);

TEST(PersonStatusUntilLine, AnOpenEndedStatusHasNoLine)
{
    EXPECT_FALSE(untilLine({"\U0001F3A7", "Heads down", std::nullopt, PersonStatus::Kind::custom}, now, QLocale("en_US")));
}

TEST(PersonStatusUntilLine, TheSameDayShowsTheTimeAndAnotherDayTheWeekdayBeforeIt)
{
    struct Row {
        const char* name;
        QDateTime end;
        const char* locale;
        const char* line;
    };
    const QLocale english("en_US");
    const std::string pm = english.pmText().toStdString();
    for (const Row& row : {
             Row{"later today", QDateTime(QDate(2026, 12, 18), QTime(17, 5), zone), "de_DE", "until 17:05"},
             Row{"last minute of today", QDateTime(QDate(2026, 12, 18), QTime(23, 59), zone), "de_DE", "until 23:59"},
             Row{"just after midnight", QDateTime(QDate(2026, 12, 19), QTime(0, 0), zone), "de_DE", "until Sa. 00:00"},
             Row{"next week", QDateTime(QDate(2026, 12, 22), QTime(9, 30), zone), "de_DE", "until Di. 09:30"},
             // The calendar day is the one of `now`'s zone: 23:30 UTC is already Saturday here.
             Row{"tomorrow by this zone", QDateTime(QDate(2026, 12, 18), QTime(23, 30), QTimeZone::utc()), "de_DE",
                 "until Sa. 00:30"},
             Row{"a locale whose short time has seconds", QDateTime(QDate(2026, 12, 18), QTime(17, 5), zone), "C",
                 "until 17:05"},
             Row{"earlier today", QDateTime(QDate(2026, 12, 18), QTime(8, 0), zone), "de_DE", "until 08:00"},
         })
        EXPECT_EQ(untilLine(endingAt(row.end), now, QLocale(row.locale)), row.line) << row.name;

    const auto today = untilLine(endingAt(QDateTime(QDate(2026, 12, 18), QTime(17, 5), zone)), now, english);
    ASSERT_TRUE(today);
    EXPECT_EQ(today->rfind("until 5:05", 0), 0u) << *today;
    EXPECT_NE(today->find(pm), std::string::npos) << *today;
    const auto monday = untilLine(endingAt(QDateTime(QDate(2026, 12, 21), QTime(9, 0), zone)), now, english);
    ASSERT_TRUE(monday);
    EXPECT_EQ(monday->rfind("until Mon 9:00", 0), 0u) << *monday;
}

TEST(PersonStatusEquality, AllFourFieldsCount)
{
    const PersonStatus base{"\U0001F3A7", "Heads down", std::nullopt, PersonStatus::Kind::custom};
    PersonStatus withEnd = base;
    withEnd.until = at(now);
    PersonStatus snoozed = base;
    snoozed.kind = PersonStatus::Kind::snoozed;
    PersonStatus otherText = base;
    otherText.text = "Reviewing";
    PersonStatus otherEmoji = base;
    otherEmoji.emoji = "\U0001F334";
    EXPECT_TRUE(base == PersonStatus(base));
    EXPECT_TRUE(withEnd == PersonStatus(withEnd));
    for (const PersonStatus& other : {withEnd, snoozed, otherText, otherEmoji})
        EXPECT_FALSE(base == other);
}

} // namespace
