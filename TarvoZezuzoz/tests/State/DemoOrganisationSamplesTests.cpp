#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <algorithm>

namespace statetest {
namespace {

class SampleData : public StateFixture {
protected:
    const ZezuzozTask& sample(const std::string& id)
    {
        const ZezuzozTask* found = state().taskSource().task(id);
        EXPECT_NE(found, nullptr) << id;
        static const ZezuzozTask none;
        return found ? *found : none;
    }
};

TEST_F(SampleData, TheDemoStartsWithTheSampleRequestsTheFirstSelected)
{
    ASSERT_EQ(state().demo().intake().size(), ZezuzozData::seedIntake().size());
    EXPECT_EQ(state().demo().selectedIntake(), "req-mobile-logout");
    EXPECT_EQ(state().demo().intake().back().id, "req-sso");
}

TEST_F(SampleData, TheQueueAndTheStrandedSessionPointAtSampleTasks)
{
    for (const QueuedTask& entry : state().demo().queue())
        EXPECT_TRUE(sample(entry.taskID).queued) << entry.taskID;
    for (const Machine& machine : state().demo().machines())
        for (const Session& session : machine.sessions)
            EXPECT_NE(state().taskSource().task(session.taskID), nullptr) << session.taskID;
    const auto order = state().operations().queueOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.front().id, "BIL-95");
    EXPECT_EQ(order.back().id, "PRF-15");
}

TEST_F(SampleData, StartingAQueuedSampleTaskGivesItASlot)
{
    state().demo().startQueued("BIL-95");
    EXPECT_EQ(sample("BIL-95").detail, "Starting");
    EXPECT_EQ(sample("BIL-95").liveLog, "Setting up a worktree for bil-95");
    EXPECT_EQ(sample("BIL-95").activity.front().who, ZezuzozData::agents()[1].name);
}

TEST_F(SampleData, RaisedHandsOfTheSampleOrganisationWaitOnPeople)
{
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    std::vector<std::string> ids;
    for (const ZezuzozTask& task : state().inbox().handRaises())
        ids.push_back(task.id);
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"BIL-91", "DOC-6", "ONB-19", "PRF-12"}));
    EXPECT_EQ(state().inbox().myHandRaises().size(), 2u);
}

TEST_F(SampleData, SampleReviewsDecideTheMergeGate)
{
    const MergeGate passed = state().operations().mergeGate(sample("ATL-141"));
    EXPECT_TRUE(passed.autoReviewReady);
    EXPECT_EQ(passed.autoReviewDetail, "Passed");
    const MergeGate running = state().operations().mergeGate(sample("ATL-150"));
    EXPECT_FALSE(running.autoReviewReady);
    EXPECT_EQ(running.autoReviewRound, 3);
    EXPECT_EQ(running.autoReviewDetail, "Round 3 in progress");
}

// A sample task the list calls ready to merge is ready on its page too: its merge gate holds nothing
// back, and no raised hand waits on it (a raised hand is what the list says first). A task the gate
// holds back on reviews says so in the list in the gate's own count.
TEST_F(SampleData, TheListsMergeLineAgreesWithThePagesGate)
{
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    for (const ZezuzozTask& task : state().taskSource().tasks()) {
        if (task.detail != "Ready to merge")
            continue;
        EXPECT_TRUE(state().operations().mergeGate(task).ready()) << task.id;
        EXPECT_FALSE(task.hand) << task.id;
    }
    EXPECT_TRUE(sample("ONB-19").hand);
    EXPECT_EQ(sample("ONB-19").detail, "Needs a hand");
    const ZezuzozTask& jose = sample("ATL-141");
    const MergeGate gate = state().operations().mergeGate(jose);
    EXPECT_TRUE(gate.proofsReady && gate.checksReady && gate.autoReviewReady);
    EXPECT_EQ(jose.detail, partText(jose.reviews.size(), std::size_t(gate.reviewsNeeded), "review", "reviews"));
}

TEST_F(SampleData, ADiagramSourceGivenAtLaunchReplacesTheSamplesSource)
{
    launch({"TarvoZezuzoz", "-diagramsource", "flowchart TD\n  a --> b"});
    ASSERT_EQ(sample("ATL-152").diagrams.size(), 1u);
    EXPECT_EQ(sample("ATL-152").diagrams.front().source, "flowchart TD\n  a --> b");
}

TEST_F(SampleData, SampleEffortsListInTheirGoal)
{
    EXPECT_EQ(state().goals().efforts("goal-auth"), (std::vector<std::string>{"Login revamp"}));
    std::vector<std::string> ids;
    for (const ZezuzozTask& task : state().goals().tasks("Login revamp", "goal-auth"))
        ids.push_back(task.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"ATL-136", "ATL-138", "ATL-149", "ATL-152", "ATL-163"}));
    std::vector<std::string> blocked;
    for (const ZezuzozTask& task : state().operations().blocked("ATL-149"))
        blocked.push_back(task.id);
    EXPECT_EQ(blocked, (std::vector<std::string>{"ATL-152"}));
}

} // namespace
} // namespace statetest
