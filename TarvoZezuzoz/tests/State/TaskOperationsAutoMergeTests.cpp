#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

using Kind = InFlight::Kind;

// In review, small and low-risk: the default policy lets it merge without a review.
ZezuzozTask mergeable(std::string id)
{
    auto task = sampleTask(std::move(id), TaskState::reviewing, "Billing v2");
    task.footprint = Footprint{1, 10, false};
    return task;
}

class AutoMerge : public TaskActionFixture {
protected:
    int mergeLines(const std::string& id)
    {
        int count = 0;
        for (const auto& item : taskNamed(id).activity)
            count += item.text.starts_with("Merged #") ? 1 : 0;
        return count;
    }
};

TEST_F(AutoMerge, AGreenTaskCountsDownAndThenMergesItself)
{
    useTasks({mergeable("A-1")});
    state().operations().sweepForAutoMerge();
    ASSERT_TRUE(taskNamed("A-1").mergeAt);
    EXPECT_EQ(*taskNamed("A-1").mergeAt - *taskNamed("A-1").mergeFrom, std::chrono::seconds(10));
    EXPECT_FALSE(state().operations().isMerging(taskNamed("A-1"), clock.wallNow()));
    clock.advance(9999ms);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::reviewing);
    clock.advance(1ms);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::merged);
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
    EXPECT_TRUE(state().operations().autoMerging().empty());
    EXPECT_EQ(toastText(), "Zezuzoz auto-merged A-1 (#0)");
}

struct NoCountdownRow {
    const char* name;
    std::function<void(ZezuzozTask&)> change;
};

class AutoMergeSkips : public AutoMerge, public ::testing::WithParamInterface<NoCountdownRow> {};

TEST_P(AutoMergeSkips, TasksThatMayNotMergeThemselves)
{
    auto task = mergeable("A-1");
    GetParam().change(task);
    useTasks({task});
    state().operations().sweepForAutoMerge();
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
}

INSTANTIATE_TEST_SUITE_P(Demo, AutoMergeSkips,
    ::testing::Values(NoCountdownRow{"RaisedHand", [](ZezuzozTask& t) { t.hand = HandRaise{}; }},
                      NoCountdownRow{"NoAssessment", [](ZezuzozTask& t) { t.footprint.reset(); }},
                      NoCountdownRow{"RiskForbidsIt", [](ZezuzozTask& t) { t.footprint = Footprint{40, 4000, false}; }},
                      NoCountdownRow{"NotInReview", [](ZezuzozTask& t) { t.state = TaskState::building; }},
                      NoCountdownRow{"FailingRequiredCheck",
                                     [](ZezuzozTask& t) {
                                         t.pr = PullRequest{.checks = {CICheck{"test", CICheck::Status::failed, "", true}}};
                                     }}),
    [](const auto& info) { return info.param.name; });

TEST_F(AutoMerge, TwoSweepsStartOneCountdown)
{
    useTasks({mergeable("A-1")});
    state().operations().sweepForAutoMerge();
    clock.advance(1s);
    state().operations().sweepForAutoMerge();
    clock.advance(20s);
    EXPECT_EQ(mergeLines("A-1"), 1);
}

TEST_F(AutoMerge, AHoldStopsTheCountdownAndLaterSweeps)
{
    useTasks({mergeable("A-1")});
    state().operations().sweepForAutoMerge();
    clock.advance(3s);
    state().operations().holdMerge("A-1");
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Held the auto-merge");
    EXPECT_EQ(toastText(), "Held the auto-merge on A-1; merge it when you're ready");
    clock.advance(10s);
    state().operations().sweepForAutoMerge();
    EXPECT_EQ(taskNamed("A-1").state, TaskState::reviewing);
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
    EXPECT_TRUE(state().operations().heldMerges().contains("A-1"));

    state().operations().merge("A-1", false);
    state().operations().sweepForAutoMerge();
    EXPECT_TRUE(state().operations().heldMerges().empty());
}

TEST_F(AutoMerge, ACheckFailingDuringTheCountdownClearsItWithoutMerging)
{
    useTasks({mergeable("A-1")});
    state().operations().sweepForAutoMerge();
    auto list = state().taskSource().tasks();
    list[0].pr = PullRequest{.checks = {CICheck{"test", CICheck::Status::failed, "", true}}};
    state().setTasks(list);
    state().setToast(std::nullopt);
    clock.advance(10s);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::reviewing);
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
    EXPECT_FALSE(taskNamed("A-1").mergeFrom);
    EXPECT_EQ(toastText(), "");
}

TEST_F(AutoMerge, DuringAScriptTheTaskShowsMergingFirst)
{
    launch({"app", "-actions", "tour"});
    useTasks({mergeable("A-1")});
    state().operations().sweepForAutoMerge();
    clock.advance(10s);
    EXPECT_EQ(taskNamed("A-1").liveLog, "Merging…");
    EXPECT_TRUE(state().operations().isMerging(taskNamed("A-1"), clock.wallNow()));
    clock.advance(1499ms);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::reviewing);
    clock.advance(1ms);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::merged);
    EXPECT_FALSE(taskNamed("A-1").liveLog);
}

TEST_F(AutoMerge, ADemoPolicyChangeSweepsAtOnce)
{
    useTasks({mergeable("A-1")});
    RiskPolicy strict;
    strict.autoMerge[RiskLevel::low] = false;
    state().operations().setPolicy(strict);
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
    state().operations().setPolicy(RiskPolicy());
    EXPECT_TRUE(taskNamed("A-1").mergeAt);
}

TEST_F(AutoMerge, SignedInTheSweepLeavesEverythingAlone)
{
    goLiveWith();
    state().operations().sweepForAutoMerge();
    EXPECT_TRUE(state().operations().heldMerges().empty());
    EXPECT_EQ(clock.pendingCount(), 0u);
    EXPECT_TRUE(sentSinceLast().empty());
}

TEST_F(AutoMerge, ALiveHoldIsSentOnceAndMarkedUnderWay)
{
    auto first = livetest::snapshot();
    first.tasks[0].mergeAt = 4'000'000'000'000;
    goLiveWith(first);
    state().operations().holdMerge("t1");
    state().operations().holdMerge("t1");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.holdMerge","id":"t1"})"));
    EXPECT_TRUE(state().isInFlight("t1", Kind::holdMerge));
}

TEST_F(AutoMerge, ALiveHoldWhileOfflineOnlySaysSo)
{
    goLiveWith();
    dropConnection();
    state().operations().holdMerge("t1");
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_TRUE(state().inFlight().empty());
}

} // namespace
} // namespace statetest
