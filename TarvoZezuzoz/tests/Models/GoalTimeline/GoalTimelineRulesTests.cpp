#include <TarvoZezuzoz/Models/GoalTimeline/GoalTimelineRules.h>
#include <TarvoZezuzoz/Models/LiveData.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace goaltimelinetest {

namespace Rules = GoalTimelineRules;

ZezuzozTask task(std::string id, TaskState state, DayRange span)
{
    ZezuzozTask made;
    made.id = std::move(id);
    made.state = state;
    made.span = span;
    return made;
}

std::vector<const ZezuzozTask*> pointed(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<const ZezuzozTask*> out;
    for (const ZezuzozTask& task : tasks)
        out.push_back(&task);
    return out;
}

std::vector<std::string> ids(const std::vector<const ZezuzozTask*>& tasks)
{
    std::vector<std::string> out;
    for (const ZezuzozTask* task : tasks)
        out.push_back(task->id);
    return out;
}

// Enough tasks on the same few days that a sort which is not stable shows it.
std::vector<ZezuzozTask> crowdedDays()
{
    std::vector<ZezuzozTask> tasks;
    for (int i = 0; i < 60; ++i)
        tasks.push_back(task("T" + std::to_string(i), i % 4 == 0 ? TaskState::merged : TaskState::building, {2 - i % 3, 9}));
    return tasks;
}

std::vector<std::string> crowdedOrder(bool showMerged)
{
    std::vector<std::string> out;
    for (const int first : {0, 1, 2})
        for (int i = 0; i < 60; ++i)
            if (2 - i % 3 == first && (showMerged || i % 4 != 0))
                out.push_back("T" + std::to_string(i));
    return out;
}

TEST(GoalTimelineRules, RowsHideMergedUnlessAskedAndSortStablyByFirstDay)
{
    const std::vector<ZezuzozTask> few{task("B", TaskState::building, {4, 6}), task("M", TaskState::merged, {1, 2}),
                                       task("C", TaskState::cancelled, {4, 5}), task("A", TaskState::closed, {2, 3})};
    const std::vector<ZezuzozTask> crowded = crowdedDays();
    const struct {
        const char* name;
        const std::vector<ZezuzozTask>& tasks;
        bool showMerged;
        std::vector<std::string> rows;
        int merged;
    } cases[] = {
        {"merged hidden, cancelled and closed kept", few, false, {"A", "B", "C"}, 1},
        {"merged shown", few, true, {"M", "A", "B", "C"}, 1},
        {"crowded days, merged hidden", crowded, false, crowdedOrder(false), 15},
        {"crowded days, merged shown", crowded, true, crowdedOrder(true), 15},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ids(Rules::visibleRows(pointed(row.tasks), row.showMerged)), row.rows) << row.name;
        EXPECT_EQ(Rules::mergedCount(pointed(row.tasks)), row.merged) << row.name;
    }
}

struct ExtrasRow {
    const char* name;
    int rows, merged;
    bool showMerged, older;
    Rules::Extras extras;
    double height;
};

TEST(GoalTimelineRules, ExtrasAndChartHeight)
{
    const ExtrasRow rows[] = {
        {"everything merged, hidden", 0, 3, false, false, {true, false, true}, 46 + 38 + 24},
        {"nothing merged, nothing older", 2, 0, false, false, {false, false, false}, 2 * 38 + 46 + 24},
        {"older tasks while hidden", 2, 0, false, true, {false, false, true}, 2 * 38 + 46 + 24},
        {"older tasks while shown", 2, 0, true, true, {false, true, true}, 3 * 38 + 46 + 24},
    };
    for (const ExtrasRow& row : rows) {
        const Rules::Extras extras = Rules::extras(row.rows, row.merged, row.showMerged, row.older);
        EXPECT_EQ(extras, row.extras) << row.name;
        EXPECT_DOUBLE_EQ(Rules::chartHeight(row.rows, extras), row.height) << row.name;
    }
    EXPECT_EQ(Rules::toggleText(8), QStringLiteral("Show merged · 8"));
    EXPECT_EQ(Rules::mergedMessage(3), QStringLiteral("All 3 tasks merged. Show merged to see them."));
}

struct BarRow {
    const char* name;
    DayRange span;
    TaskState state;
    Rules::Bar bar;
};

TEST(GoalTimelineRules, BarsFillUpToTheEndOfToday)
{
    const BarRow rows[] = {
        {"building 5 to 15", {5, 15}, TaskState::building, {152, 326, 210, true, false}},
        {"planning from tomorrow", {12, 14}, TaskState::planning, {362, 86, 0, false, false}},
        {"merged", {2, 4}, TaskState::merged, {62, 86, 86, true, true}},
        {"cancelled and short", {9, 9}, TaskState::cancelled, {272, 26, 26, false, true}},
        {"running past the window", {40, 60}, TaskState::building, {1202, 626, 0, false, false}},
        {"started before the window", {-3, 12}, TaskState::building, {-88, 476, 450, true, false}},
        {"ends today", {10, 11}, TaskState::building, {302, 56, 56, false, true}},
    };
    for (const BarRow& row : rows)
        EXPECT_EQ(Rules::bar(row.span, row.state), row.bar) << row.name;
}

TEST(GoalTimelineRules, DayHeadersNameMonthsOnTheirFirstDayAndMarkMondays)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // 20 January 2027 is a Wednesday; the window runs over the end of January and of February.
    const std::vector<Rules::Day> columns = Rules::dayColumns(QDate(2027, 1, 20), english);
    ASSERT_EQ(columns.size(), 49u);
    EXPECT_EQ(columns[0].topLine, QStringLiteral("Jan"));
    EXPECT_EQ(columns[1].topLine, QStringLiteral("T"));
    EXPECT_EQ(columns[12].date, QDate(2027, 2, 1));
    EXPECT_EQ(columns[12].topLine, QStringLiteral("Feb"));
    EXPECT_TRUE(columns[12].weekStart);
    EXPECT_EQ(columns[40].date, QDate(2027, 3, 1));
    EXPECT_TRUE(columns[40].showsMonth);
    EXPECT_EQ(columns[3].dayOfMonth, 23);
    EXPECT_TRUE(columns[3].weekend);
    EXPECT_FALSE(columns[5].weekend);
    for (const Rules::Day& day : columns)
        EXPECT_EQ(day.weekStart, day.date.dayOfWeek() == Qt::Monday);
    const std::vector<Rules::Day> german = Rules::dayColumns(QDate(2027, 1, 20), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german[1].topLine, QStringLiteral("D"));
    EXPECT_EQ(Rules::dayColumns(QDate(2027, 1, 20), QLocale::c())[1].topLine, QStringLiteral("T"));
}

struct ZoneRow {
    const char* zone;
    // An instant just before and just after local midnight.
    QDateTime before;
    QDateTime after;
    // The local date of `after`.
    QDate today;
};

// Live, today is the person's own date: the window moves on at their midnight, and a change of clocks
// inside the window neither skips nor repeats a day.
TEST(GoalTimelineRules, TheWindowFollowsThePersonsMidnightAcrossClockChanges)
{
    LiveData live;
    live.setGoals(std::vector<Goal>{});
    const auto utc = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); };
    const ZoneRow rows[] = {
        // Berlin is UTC+1 in March before the change on the 28th.
        {"Europe/Berlin", utc(2027, 3, 27, 22, 59), utc(2027, 3, 27, 23, 1), QDate(2027, 3, 28)},
        // New York is UTC-4 in early November, before the change on the 7th.
        {"America/New_York", utc(2027, 11, 1, 3, 59), utc(2027, 11, 1, 4, 1), QDate(2027, 11, 1)},
        // Auckland is UTC+13 in late March, before its change on 4 April.
        {"Pacific/Auckland", utc(2027, 3, 30, 10, 59), utc(2027, 3, 30, 11, 1), QDate(2027, 3, 31)},
    };
    for (const ZoneRow& row : rows) {
        const QTimeZone zone(row.zone);
        ASSERT_TRUE(zone.isValid()) << row.zone;
        const QDate first = Rules::firstDay(live, row.after, zone);
        EXPECT_EQ(first.addDays(Rules::today), row.today) << row.zone;
        EXPECT_EQ(Rules::firstDay(live, row.before, zone), first.addDays(-1)) << row.zone;
        const std::vector<Rules::Day> columns = Rules::dayColumns(first, QLocale(QLocale::English));
        for (std::size_t i = 1; i < columns.size(); ++i)
            EXPECT_EQ(columns[i - 1].date.daysTo(columns[i].date), 1) << row.zone << " day " << i;
    }
}

TEST(GoalTimelineRules, TheSampleWindowStartsOnItsFixedDay)
{
    const LiveData demo;
    EXPECT_EQ(Rules::firstDay(demo, QDateTime::currentDateTimeUtc(), QTimeZone("Europe/Berlin")), QDate(2026, 10, 13));
}

} // namespace goaltimelinetest
