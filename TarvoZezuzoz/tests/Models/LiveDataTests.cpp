#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace {

using namespace ZezuzozData;

const QLocale english(QLocale::English, QLocale::UnitedStates);

Goal liveGoal(std::string name, bool archived = false)
{
    std::string id = "live-" + name;
    return Goal{std::move(name), Palette::building, 3, oskar(), "live", archived, "LV", std::nullopt, false, std::move(id)};
}

QDateTime localTime(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime);
}

TEST(SampleAccessors, WithoutLiveDataTheSamplesAnswer)
{
    const LiveData live;
    const auto goals = activeGoals(live);
    ASSERT_EQ(goals.size(), 5u);
    EXPECT_EQ(goals, seedGoals());
    EXPECT_EQ(people(live), (std::vector{me(), oskar()}));
    const auto now = localTime(2027, 3, 1, 9);
    EXPECT_EQ(timelineStart(live, now), localTime(2026, 10, 13, 0));
    EXPECT_EQ(dueLabel(goal(live, "goal-auth"), live, now, english), "Nov 14");
}

TEST(SampleAccessors, EmptyLiveGoalsAreTheAnswer)
{
    LiveData live;
    live.setGoals(std::vector<Goal>{});
    EXPECT_TRUE(activeGoals(live).empty());
    const auto placeholder = goal(live, "goal-auth");
    EXPECT_EQ(placeholder.id, "goal-auth");
    EXPECT_EQ(placeholder.name, "No goal");
    EXPECT_EQ(placeholder.color, Palette::textMuted);
    EXPECT_EQ(placeholder.lead, me());
    EXPECT_TRUE(placeholder.following);
    EXPECT_FALSE(placeholder.dueOffset);
    EXPECT_TRUE(placeholder.summary.empty());
    const auto now = localTime(2027, 1, 5, 15);
    EXPECT_EQ(timelineStart(live, now), localTime(2026, 12, 25, 0));
}

TEST(SampleAccessors, GoalsAreFoundByIdAndForScriptsByTheExactName)
{
    const LiveData live;
    EXPECT_EQ(goal(live, "goal-auth").color, Palette::merged);
    EXPECT_EQ(goal(live, "Auth overhaul").color, Palette::textMuted) << "a name is not an id";
    EXPECT_EQ(goalNamed(live, "auth overhaul").color, Palette::textMuted);
    EXPECT_EQ(goalNamed(live, "Auth overhaul").id, "goal-auth");
}

TEST(SampleAccessors, ArchivedLiveGoalIsFoundButNotActive)
{
    LiveData live;
    live.setGoals(std::vector{liveGoal("Old", true), liveGoal("New")});
    EXPECT_EQ(activeGoals(live), (std::vector{liveGoal("New")}));
    EXPECT_TRUE(hasActiveGoals(live));
    EXPECT_EQ(goal(live, "live-Old"), liveGoal("Old", true));
    live.setGoals(std::vector{liveGoal("Old", true)});
    EXPECT_FALSE(hasActiveGoals(live));
    live.setGoals(std::vector<Goal>{});
    EXPECT_FALSE(hasActiveGoals(live));
}

TEST(SampleAccessors, EmptyLivePeopleStayEmpty)
{
    LiveData live;
    live.setPeople(std::vector<Agent>{});
    EXPECT_TRUE(people(live).empty());
    live.setPeople(std::nullopt);
    EXPECT_EQ(people(live).size(), 2u);
}

TEST(DueLabels, AbsentWithoutDueDayAndDayZeroIsTheStart)
{
    LiveData live;
    auto due = liveGoal("G");
    due.dueOffset = std::nullopt;
    const auto now = localTime(2027, 1, 5, 15);
    EXPECT_EQ(dueLabel(due, live, now, english), std::nullopt);
    due.dueOffset = 0;
    EXPECT_EQ(dueLabel(due, live, now, english), "Oct 13");
    due.dueOffset = -13;
    EXPECT_EQ(dueLabel(due, live, now, english), "Sep 30");
    live.setGoals(std::vector<Goal>{});
    due.dueOffset = 11;
    EXPECT_EQ(dueLabel(due, live, now, english), "Jan 5");
}

TEST(LiveDataChanges, SignalsOnlyOnChange)
{
    LiveData live;
    int goals = 0;
    int presence = 0;
    QObject::connect(&live, &LiveData::goalsChanged, &live, [&goals] { ++goals; });
    QObject::connect(&live, &LiveData::presenceChanged, &live, [&presence] { ++presence; });
    live.setGoals(std::nullopt);
    EXPECT_EQ(goals, 0);
    live.setGoals(std::vector<Goal>{});
    live.setGoals(std::vector<Goal>{});
    EXPECT_EQ(goals, 1);
    live.setGoals(std::vector{liveGoal("A")});
    EXPECT_EQ(goals, 2);
    live.setPresence(std::vector{Presence{oskar(), "ATL-1"}});
    live.setPresence(std::vector{Presence{oskar(), "ATL-1"}});
    live.setPresence(std::vector{Presence{oskar(), std::nullopt}});
    EXPECT_EQ(presence, 2);
}

} // namespace
