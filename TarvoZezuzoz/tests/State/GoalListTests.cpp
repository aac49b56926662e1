#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/GoalStats.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class Goals : public StateFixture {
protected:
    static ZezuzozTask task(std::string id, std::string goal, TaskState state, std::optional<std::string> effort = std::nullopt)
    {
        ZezuzozTask made;
        made.id = std::move(id);
        made.goalID = std::move(goal);
        made.state = state;
        made.effort = std::move(effort);
        return made;
    }

    static Goal goalOf(std::string id, std::string name = {})
    {
        Goal goal;
        goal.id = std::move(id);
        goal.name = std::move(name);
        return goal;
    }

    std::vector<std::string> sidebarNames()
    {
        std::vector<std::string> result;
        for (const Goal& goal : state().goals().sidebarGoals())
            result.push_back(goal.name);
        return result;
    }

    // Every active sample goal followed, in sample order.
    std::vector<Goal> followAll()
    {
        const auto goals = ZezuzozData::activeGoals(liveData);
        for (const Goal& goal : goals)
            state().goals().setFollowing(goal, true);
        return goals;
    }
};

TEST_F(Goals, AGoalAllDoneHasNoUnfinishedTasks)
{
    state().setTasks({task("A-1", "G", TaskState::merged), task("A-2", "G", TaskState::cancelled), task("A-3", "G", TaskState::closed),
                      task("A-4", "H", TaskState::building)});
    EXPECT_TRUE(state().goals().unfinishedTasks("G").empty());
    EXPECT_EQ(state().goals().unfinishedTasks("H").size(), 1u);
}

TEST_F(Goals, EffortsSortNumbersByValue)
{
    state().setTasks({task("A-1", "G", TaskState::building, "Phase 10"), task("A-2", "G", TaskState::building, "Phase 2"),
                      task("A-3", "G", TaskState::building, "Phase 2"), task("A-4", "G", TaskState::building)});
    EXPECT_EQ(state().goals().efforts("G"), (std::vector<std::string>{"Phase 2", "Phase 10"}));
}

TEST_F(Goals, AnEffortsTasksSortByIdNumbersByValue)
{
    state().setTasks({task("ATL-10", "G", TaskState::building, "E"), task("ATL-9", "G", TaskState::building, "E"),
                      task("ATL-8", "H", TaskState::building, "E")});
    const auto listed = state().goals().tasks("E", "G");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, "ATL-9");
    EXPECT_EQ(listed[1].id, "ATL-10");
}

TEST_F(Goals, DemoFollowingIsKeptInTheState)
{
    Goal goal = goalOf("goal-billing", "Billing v2");
    goal.following = true;
    EXPECT_TRUE(state().goals().isFollowing(goal));
    state().goals().setFollowing(goal, false);
    EXPECT_FALSE(state().goals().isFollowing(goal));
}

TEST_F(Goals, AnUnfollowedGoalShowsOnlyWhileItsPageIsOpen)
{
    const auto goals = followAll();
    ASSERT_GE(goals.size(), 3u);
    state().goals().setFollowing(goals[1], false);
    state().setDestination(Destination(Destination::Kind::inbox));
    EXPECT_EQ(std::ranges::count(sidebarNames(), goals[1].name), 0);
    state().setDestination(Destination::goal(goals[1].id));
    EXPECT_EQ(sidebarNames()[1], goals[1].name) << "not at its stored place";
}

struct MoveCase {
    const char* name;
    std::size_t goal;
    GoalOrder::Move move;
    bool possible;
};

class MoveGoal : public Goals, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveGoal, IsPossibleOnlyWhenItChangesTheOrder)
{
    followAll();
    const auto shown = state().goals().sidebarGoals();
    ASSERT_GE(shown.size(), 3u);
    const std::size_t index = GetParam().goal == 99 ? shown.size() - 1 : GetParam().goal;
    EXPECT_EQ(state().goals().canMoveGoal(shown[index], GetParam().move), GetParam().possible);
}

INSTANTIATE_TEST_SUITE_P(Goals, MoveGoal,
                         ::testing::Values(MoveCase{"firstUp", 0, GoalOrder::Up{}, false}, MoveCase{"lastDown", 99, GoalOrder::Down{}, false},
                                           MoveCase{"firstDown", 0, GoalOrder::Down{}, true}, MoveCase{"lastTop", 99, GoalOrder::Top{}, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Goals, MovingKeepsHiddenGoalsInTheStoredOrder)
{
    const auto goals = followAll();
    ASSERT_GE(goals.size(), 3u);
    state().goals().moveGoal(goals[2], GoalOrder::Top{});
    EXPECT_EQ(sidebarNames().front(), goals[2].name);
    state().goals().setFollowing(goals[0], false);
    state().goals().moveGoal(goals[1], GoalOrder::Top{});
    ASSERT_TRUE(state().goals().mockGoalOrder());
    EXPECT_NE(std::ranges::find(*state().goals().mockGoalOrder(), goals[0].id), state().goals().mockGoalOrder()->end())
        << "a hidden goal lost its place";
    EXPECT_EQ(sidebarNames().front(), goals[1].name);
}

TEST_F(Goals, StatsLeaveOutCancelledAndClosed)
{
    state().setTasks({task("A-1", "G", TaskState::merged), task("A-2", "G", TaskState::merged), task("A-3", "G", TaskState::building),
                      task("A-4", "G", TaskState::cancelled)});
    EXPECT_EQ(state().goals().stats(goalOf("G")), (GoalStats{2, 3}));
}

TEST_F(Goals, DemoHasNoOlderTasksAndArchivesNothing)
{
    const Goal goal = goalOf("goal-auth", "Auth overhaul");
    EXPECT_EQ(state().goals().olderMerged(goal), 0);
    EXPECT_FALSE(state().goals().hasOlderTasks(goal));
    EXPECT_FALSE(state().goals().isLoadingOlderTasks(goal));
    state().goals().archive(goal, true);
    EXPECT_FALSE(state().goals().archiving());
}

// Live ---------------------------------------------------------------------------------------------------

struct OlderCase {
    const char* name;
    std::uint32_t merged;
    std::uint32_t cancelled;
    std::int64_t olderMerged;
    bool hasOlder;
    // Merged and total of the goal's stats.
    GoalStats stats;
};

class Older : public Goals, public ::testing::WithParamInterface<OlderCase> {};

TEST_P(Older, CountTheFactorysUnsentTasks)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tallies = std::vector{Wire::GoalTally{"g1", GetParam().merged, GetParam().cancelled, 0, 0}};
    live(first);
    const Goal launch = goalOf("g1", "Launch");
    EXPECT_EQ(state().goals().olderMerged(launch), GetParam().olderMerged);
    EXPECT_EQ(state().goals().hasOlderTasks(launch), GetParam().hasOlder);
    EXPECT_EQ(state().goals().stats(launch), GetParam().stats);
}

INSTANTIATE_TEST_SUITE_P(Goals, Older,
                         ::testing::Values(OlderCase{"none", 0, 0, 0, false, {0, 1}}, OlderCase{"mergedOnly", 4, 0, 4, true, {4, 5}},
                                           OlderCase{"finishedBeyond32BitsIsRefused", 4'000'000'000u, 4'000'000'000u, 4'000'000'000, false,
                                                     {4'000'000'000, 4'000'000'001}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Goals, ArchivingAGoalWithUnfinishedTasksWaitsForAChoice)
{
    livetest::FakeSocket socket = live();
    state().goals().archive(goalOf("g1", "Launch"), true);
    EXPECT_EQ(state().goals().archiving(), "g1");
    EXPECT_EQ(sent(socket).size(), 1u) << "something was sent before the choice";
}

TEST_F(Goals, FinishingTheArchiveSendsTheChoiceAndLeavesTheGoalsPage)
{
    livetest::FakeSocket socket = live();
    state().setDestination(Destination::goal("g1"));
    state().goals().archive(goalOf("g1", "Launch"), true);
    state().goals().finishArchiving(Wire::UnfinishedTasks::cancel);
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    EXPECT_EQ(sent(socket)[1], livetest::json(R"({"type":"goal.archive","id":"g1","archived":true,"unfinished":"cancel"})"));
    EXPECT_FALSE(state().goals().archiving());
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::allGoals);
}

TEST_F(Goals, ArchivingAGoalWithoutUnfinishedTasksSendsAtOnce)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {livetest::task("t2", "g2")};
    livetest::FakeSocket socket = live(first);
    state().setDestination(Destination::goal("g1"));
    state().goals().archive(goalOf("g1", "Launch"), true);
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    EXPECT_EQ(sent(socket)[1], livetest::json(R"({"type":"goal.archive","id":"g1","archived":true})"));
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::allGoals);
}

TEST_F(Goals, FinishingAnArchiveOfAnUnknownGoalKeepsItWaiting)
{
    livetest::FakeSocket socket = live();
    state().goals().setArchiving("Nowhere");
    state().goals().finishArchiving(Wire::UnfinishedTasks::finish);
    EXPECT_EQ(state().goals().archiving(), "Nowhere");
    EXPECT_EQ(sent(socket).size(), 1u);
}

TEST_F(Goals, LiveFollowingGoesToTheFactory)
{
    livetest::FakeSocket socket = live();
    state().goals().setFollowing(goalOf("g2", "Polish"), false);
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    EXPECT_EQ(sent(socket)[1], livetest::json(R"({"type":"goal.follow","id":"g2","following":false})"));
}

TEST_F(Goals, LiveMovingStoresFactoryIdsAndSendsNothing)
{
    livetest::FakeSocket socket = live();
    for (const Goal& goal : ZezuzozData::activeGoals(liveData))
        state().goals().setFollowing(goal, true);
    ASSERT_EQ(sidebarNames(), (std::vector<std::string>{"Launch", "Polish"}));
    const std::size_t before = sentSettled(socket).size();
    state().goals().moveGoal(goalOf("g2", "Polish"), GoalOrder::Top{});
    EXPECT_EQ(client().goalOrder(), (std::vector<std::string>{"g2", "g1"}));
    EXPECT_EQ(sidebarNames(), (std::vector<std::string>{"Polish", "Launch"}));
    EXPECT_EQ(sentSettled(socket).size(), before);
}

TEST_F(Goals, TwoGoalsOfOneNameAreFollowedArchivedAndCountedApart)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals.push_back(livetest::goal("g3", "Polish"));
    first.tasks = {livetest::task("t1", "g2"), livetest::task("t3", "g3")};
    livetest::FakeSocket socket = live(first);
    const Goal second = goalOf("g3", "Polish");
    state().goals().setFollowing(second, false);
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    EXPECT_EQ(sent(socket)[1], livetest::json(R"({"type":"goal.follow","id":"g3","following":false})"));
    EXPECT_EQ(state().taskSource().tasks(second).size(), 1u);
    EXPECT_EQ(state().taskSource().tasks(second).front().get().id, "t3");
    EXPECT_EQ(state().goals().unfinishedTasks("g2").front().id, "t1");
    state().goals().archive(second, true);
    EXPECT_EQ(state().goals().archiving(), "g3");
}

TEST_F(Goals, AFactoryWithoutGoalsHasNoGoalsOnceItsSnapshotCame)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals.clear();
    first.tasks.clear();
    EXPECT_FALSE(state().goals().hasNoGoals());
    live(first);
    EXPECT_TRUE(state().goals().hasNoGoals());
}

} // namespace
} // namespace statetest
