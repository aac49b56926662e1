#include <TarvoZezuzoz/Views/Statistics/MergeCalendar.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<MergeCalendar> calendar(int range)
{
    auto card = std::make_unique<MergeCalendar>();
    card->bind(MergeCalendarModel::sample(QDate(2025, 6, 18)));
    card->setRange(range);
    card->resize(900, card->heightForWidth(900));
    return card;
}

TEST(MergeCalendarView, TheRangeChoosesTheDaysAndTheCellSize)
{
    auto card = calendar(365);
    EXPECT_EQ(card->model().weeks.size(), 53u);
    EXPECT_TRUE(card->title().endsWith(QStringLiteral(" PRs merged in the last year")));
    EXPECT_LE(card->cellSize(860).width(), 16.0);
    int chosen = 0;
    card->rangeChosen = [&chosen](int days) { chosen = days; };
    card->show();
    QTest::mouseClick(card->findChild<QAbstractButton*>(QStringLiteral("calendar.range.30d")), Qt::LeftButton);
    EXPECT_EQ(chosen, 30);
    EXPECT_EQ(card->range(), 30);
    EXPECT_GE(card->model().weeks.size(), 5u);
    EXPECT_LE(card->model().weeks.size(), 6u);
    EXPECT_LE(card->cellSize(860).height(), 24.0);
    EXPECT_GT(card->cellSize(860).width(), 24.0) << "a short range stretches its columns";
    EXPECT_TRUE(card->title().endsWith(QStringLiteral("in the last 30 days")));
}

TEST(MergeCalendarView, TheReadoutFollowsTheHighlightedDay)
{
    auto card = calendar(30);
    EXPECT_TRUE(card->readout().endsWith(QStringLiteral(" with a merge")));
    const auto& last = card->model().weeks.back();
    std::optional<MergeCalendarModel::Day> day;
    for (const auto& cell : last)
        if (cell)
            day = cell;
    ASSERT_TRUE(day.has_value());
    card->setHovered(day->day);
    EXPECT_EQ(card->readout(), MergeCalendar::describe(*day));
    card->setHovered("1999-01-01");
    EXPECT_TRUE(card->readout().endsWith(QStringLiteral(" with a merge"))) << "a day not in the grid highlights nothing";
    EXPECT_EQ(MergeCalendar::describe({"2025-03-01", QDate(2025, 3, 1), 0, 0}), QStringLiteral("No merges"));
    EXPECT_EQ(MergeCalendar::span(90), QStringLiteral("the last 90 days"));
}

TEST(MergeCalendarView, Renders)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("merge-calendar-year"), [] { return calendar(365); }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("merge-calendar-30d"), [] {
        auto card = calendar(30);
        card->setHovered(card->model().weeks.back()[0] ? card->model().weeks.back()[0]->day : std::string());
        return card;
    }));
}

} // namespace
