#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class Ranking : public TaskActionFixture {};

ZezuzozTask queued(std::string id, double rank)
{
    auto task = sampleTask(std::move(id), TaskState::planning);
    task.queued = true;
    task.queueRank = rank;
    return task;
}

ZezuzozTask draft(std::string id, double rank, std::string goal = "Auth overhaul")
{
    auto task = sampleTask(std::move(id), TaskState::drafting, std::move(goal));
    task.draftRank = rank;
    return task;
}

std::vector<std::string> rankedIds(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<std::string> result;
    for (const auto& task : tasks)
        result.push_back(task.id);
    return result;
}

TEST_F(Ranking, QueueOrderSortsByRankAndKeepsTiesInListOrder)
{
    useTasks({queued("B", 20), sampleTask("X", TaskState::planning), queued("A", 10), queued("C", 20)});
    EXPECT_EQ(rankedIds(state().operations().queueOrder()), (std::vector<std::string>{"A", "B", "C"}));
}

struct DraftRow {
    const char* name;
    std::optional<std::string> before;
    std::vector<std::string> order;
    std::string activity;
};

class DemoRankDraft : public TaskActionFixture, public ::testing::WithParamInterface<DraftRow> {};

TEST_P(DemoRankDraft, MovesTheDraftAndSaysWhere)
{
    useTasks({draft("D1", 1), draft("D2", 2), draft("D3", 3), draft("O1", 0, "Billing v2")});
    state().operations().rankDraft("D3", GetParam().before);
    EXPECT_EQ(rankedIds(state().composer().draftOrder("goal-auth")), GetParam().order);
    EXPECT_EQ(taskNamed("D3").activity.front().text, GetParam().activity);
    EXPECT_EQ(toastText(), "");
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoRankDraft,
    ::testing::Values(DraftRow{"Top", "top", {"D3", "D1", "D2"}, "Moved it to the top of the drafts"},
                      DraftRow{"Before", "D2", {"D1", "D3", "D2"}, "Moved it ahead of D2 in the drafts"},
                      DraftRow{"Bottom", std::nullopt, {"D1", "D2", "D3"}, "Moved it to the bottom of the drafts"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Ranking, ADraftAloneInItsColumnTakesRankOne)
{
    useTasks({draft("D1", 8), draft("O1", 0, "Billing v2")});
    state().operations().rankDraft("D1", "top");
    EXPECT_EQ(taskNamed("D1").draftRank, 1);
}

TEST_F(Ranking, RankDraftIgnoresTasksThatAreNotDrafts)
{
    useTasks({draft("D1", 1), queued("Q1", 1)});
    const auto before = state().taskSource().tasksRevision();
    state().operations().rankDraft("Q1", "top");
    state().operations().rankDraft("nope", "top");
    EXPECT_EQ(state().taskSource().tasksRevision(), before);
}

TEST_F(Ranking, DraggingOneDraftAheadOfItsNeighbourAgainAndAgainKeepsWorking)
{
    useTasks({draft("D1", 1), draft("D2", 2), draft("D3", 3)});
    for (int move = 0; move < 120; ++move) {
        const auto order = rankedIds(state().composer().draftOrder("goal-auth"));
        state().operations().rankDraft(order[2], order[1]);
        const auto after = rankedIds(state().composer().draftOrder("goal-auth"));
        ASSERT_EQ(after, (std::vector<std::string>{order[0], order[2], order[1]})) << "move " << move;
    }
}

TEST_F(Ranking, DemoScheduleAndUnschedule)
{
    useTasks({draft("D1", 1)});
    state().operations().schedule("D1", clock.wallNow() + std::chrono::hours(3));
    EXPECT_EQ(taskNamed("D1").state, TaskState::planning);
    EXPECT_TRUE(taskNamed("D1").queued);
    EXPECT_EQ(taskNamed("D1").detail, "Scheduled");
    state().operations().unschedule("D1");
    EXPECT_FALSE(taskNamed("D1").startAt);
    EXPECT_EQ(taskNamed("D1").detail, "Waiting for a free slot");
}

TEST_F(Ranking, AStartBefore1970IsRefusedWithAClearMessage)
{
    useTasks({draft("D1", 1)});
    const auto before = state().taskSource().tasksRevision();
    state().operations().schedule("D1", Clock::Wall::time_point(std::chrono::seconds(-60)));
    EXPECT_EQ(state().taskSource().tasksRevision(), before);
    EXPECT_EQ(toastText(), "Pick a start time after 1970");
}

TEST_F(Ranking, LiveScheduleSendsWholeMilliseconds)
{
    goLiveWith();
    state().operations().schedule("t1", Clock::Wall::time_point(std::chrono::milliseconds(1500)));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.queue","id":"t1","startAt":1500})"));
    state().operations().unschedule("t1");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.queue","id":"t1","clearSchedule":true})"));
    state().operations().schedule("t1", Clock::Wall::time_point(std::chrono::seconds(-1)));
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_EQ(toastText(), "Pick a start time after 1970");
}

TEST_F(Ranking, LiveRankDraftSendsThePlaceAndShowsTheNewOrderAtOnce)
{
    auto first = livetest::snapshot();
    first.tasks.push_back(livetest::task("t3"));
    goLiveWith(first);
    ASSERT_EQ(state().taskSource().task("t1")->state, TaskState::drafting);
    state().operations().rankDraft("t3", "top");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.rankDraft","id":"t3","before":"top"})"));
    EXPECT_EQ(state().composer().draftOrder(state().taskSource().task("t3")->goalID).front().id, "t3");
}

} // namespace
} // namespace statetest
