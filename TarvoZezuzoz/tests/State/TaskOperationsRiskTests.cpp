#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

namespace statetest {
namespace {

class Risk : public TaskActionFixture {
protected:
    // Live, with the goal "Launch" (g1) accepting low risk with a note.
    void goLiveWithAcceptance()
    {
        auto first = livetest::snapshot();
        first.acceptances = {Wire::RiskAcceptance{"g1", Wire::RiskLevel::low, "tester", 0, "small changes"}};
        goLiveWith(first);
        ASSERT_EQ(state().operations().acceptances().size(), 1u);
    }
};

TEST_F(Risk, TheDemoAcceptancesAreKeyedByGoalID)
{
    EXPECT_EQ(state().operations().acceptances(), ZezuzozData::seedAcceptances());
    auto task = sampleTask("A-1", TaskState::reviewing, "Billing v2");
    task.footprint = Footprint{1, 10, false};
    const auto assessment = state().operations().risk(task);
    ASSERT_TRUE(assessment);
    EXPECT_EQ(state().operations().mergeGate(task).reviewsNeeded, assessment->reviews);
    EXPECT_FALSE(state().operations().risk(sampleTask("A-2", TaskState::reviewing)));
}

TEST_F(Risk, SignedInEditingOnlyTheNoteIsSent)
{
    goLiveWithAcceptance();
    auto acceptances = state().operations().acceptances();
    acceptances.at("g1").note = "tiny changes only";
    state().operations().setAcceptances(acceptances);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"goal.acceptRisk","goal":"g1","upTo":"low","note":"tiny changes only"})"));
}

TEST_F(Risk, SignedInRemovingAnAcceptanceWithdrawsIt)
{
    goLiveWithAcceptance();
    state().operations().setAcceptances({});
    EXPECT_EQ(sentOne(), parsed(R"({"type":"goal.acceptRisk","goal":"g1"})"));
}

TEST_F(Risk, SignedInUnchangedAndUnknownGoalsSendNothing)
{
    goLiveWithAcceptance();
    auto acceptances = state().operations().acceptances();
    acceptances.at("g1").when = "just now";
    acceptances["Polish"] = RiskAcceptance{RiskLevel::high};
    state().operations().setAcceptances(acceptances);
    EXPECT_TRUE(sentSinceLast().empty());
}

TEST_F(Risk, SignedInANewLevelIsSent)
{
    goLiveWithAcceptance();
    auto acceptances = state().operations().acceptances();
    acceptances["g2"] = RiskAcceptance{RiskLevel::medium};
    state().operations().setAcceptances(acceptances);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"goal.acceptRisk","goal":"g2","upTo":"medium"})"));
}

TEST_F(Risk, OfTwoGoalsOfOneNameTheAcceptanceReachesTheOneChosen)
{
    // Accepting risk lets the factory merge on its own: it must never land on a namesake goal.
    auto first = livetest::snapshot();
    first.goals.push_back(livetest::goal("g3", "Polish"));
    first.tasks = {livetest::task("t1", "g2"), livetest::task("t3", "g3")};
    first.acceptances = {Wire::RiskAcceptance{"g3", Wire::RiskLevel::medium, "tester", 0, std::nullopt}};
    goLiveWith(first);
    EXPECT_EQ(state().operations().acceptances().count("g3"), 1u);
    EXPECT_EQ(state().operations().acceptances().count("g2"), 0u);
    auto acceptances = state().operations().acceptances();
    acceptances["g2"] = RiskAcceptance{RiskLevel::high};
    state().operations().setAcceptances(acceptances);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"goal.acceptRisk","goal":"g2","upTo":"high"})"));
}

TEST_F(Risk, SignedInAPolicyGoesToTheFactory)
{
    goLiveWith();
    RiskPolicy policy;
    policy.maxFiles = 3;
    state().operations().setPolicy(policy);
    EXPECT_EQ(state().operations().editedPolicy().maxFiles, 3);
    EXPECT_NE(state().policyInForce().maxFiles, 3) << "in force only once the factory sends it back";
    const auto message = sentOne();
    EXPECT_EQ(message.at("type"), "policy.save");
    EXPECT_EQ(message.at("policy").at("maxFiles"), boost::json::value(3));
}

// Answers kept for a pass are the test's own, an inner pass ends without ending the outer one, and
// once the outermost ends a task is asked afresh.
TEST_F(Risk, AReadinessPassAnswersAsAskingEachTimeDoesUntilItEnds)
{
    const TaskOperations& operations = state().operations();
    ZezuzozTask waiting = sampleTask("A-1", TaskState::reviewing);
    waiting.reviews = {Agent{"Mira", {}, true, "mira"}};
    ZezuzozTask unreviewed = sampleTask("A-2", TaskState::reviewing);
    const ZezuzozTask building = sampleTask("A-3", TaskState::building);
    ASSERT_TRUE(operations.isPendingMerge(waiting));
    ASSERT_FALSE(operations.isPendingMerge(unreviewed));
    {
        const TaskOperations::ReadinessPass pass(operations);
        EXPECT_TRUE(operations.isPendingMerge(waiting));
        EXPECT_FALSE(operations.isPendingMerge(unreviewed));
        EXPECT_FALSE(operations.isPendingMerge(building));
        {
            const TaskOperations::ReadinessPass inner(operations);
        }
        waiting.doneWhen.push_back(DoneCriterion{"Refund emails go out", DoneCriterion::ProofKind::terminal, DoneCriterion::Status::pending});
        EXPECT_TRUE(operations.isPendingMerge(waiting)) << "the outer pass keeps its answers";
    }
    EXPECT_FALSE(operations.isPendingMerge(waiting)) << "an unproven criterion holds the merge back once the pass ended";
    unreviewed.reviews = {Agent{"Mira", {}, true, "mira"}};
    EXPECT_TRUE(operations.isPendingMerge(unreviewed));
}
} // namespace
} // namespace statetest
