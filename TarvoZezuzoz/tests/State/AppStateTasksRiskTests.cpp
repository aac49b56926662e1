#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

namespace statetest {
namespace {

class Risk : public TaskActionFixture {
protected:
    // Live, with the goal "Launch" accepting low risk with a note.
    void goLiveWithAcceptance()
    {
        auto first = livetest::snapshot();
        first.acceptances = {Wire::RiskAcceptance{"g1", Wire::RiskLevel::low, "tester", 0, "small changes"}};
        goLiveWith(first);
        ASSERT_EQ(state().acceptances().size(), 1u);
    }
};

TEST_F(Risk, TheDemoAcceptancesAreKeyedByGoalName)
{
    EXPECT_EQ(state().acceptances(), ZezuzozData::seedAcceptances());
    auto task = sampleTask("A-1", TaskState::reviewing, "Billing v2");
    task.footprint = Footprint{1, 10, false};
    const auto assessment = state().risk(task);
    ASSERT_TRUE(assessment);
    EXPECT_EQ(state().mergeGate(task).reviewsNeeded, assessment->reviews);
    EXPECT_FALSE(state().risk(sampleTask("A-2", TaskState::reviewing)));
}

TEST_F(Risk, SignedInEditingOnlyTheNoteIsSent)
{
    goLiveWithAcceptance();
    auto acceptances = state().acceptances();
    acceptances.at("Launch").note = "tiny changes only";
    state().setAcceptances(acceptances);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"goal.acceptRisk","goal":"g1","upTo":"low","note":"tiny changes only"})"));
}

TEST_F(Risk, SignedInRemovingAnAcceptanceWithdrawsIt)
{
    goLiveWithAcceptance();
    state().setAcceptances({});
    EXPECT_EQ(sentOne(), parsed(R"({"type":"goal.acceptRisk","goal":"g1"})"));
}

TEST_F(Risk, SignedInUnchangedAndUnknownGoalsSendNothing)
{
    goLiveWithAcceptance();
    auto acceptances = state().acceptances();
    acceptances.at("Launch").when = "just now";
    acceptances["No such goal"] = RiskAcceptance{RiskLevel::high};
    state().setAcceptances(acceptances);
    EXPECT_TRUE(sentSinceLast().empty());
}

TEST_F(Risk, SignedInANewLevelIsSent)
{
    goLiveWithAcceptance();
    auto acceptances = state().acceptances();
    acceptances["Polish"] = RiskAcceptance{RiskLevel::medium};
    state().setAcceptances(acceptances);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"goal.acceptRisk","goal":"g2","upTo":"medium"})"));
}

TEST_F(Risk, SignedInAPolicyGoesToTheFactory)
{
    goLiveWith();
    RiskPolicy policy;
    policy.maxFiles = 3;
    state().setPolicy(policy);
    EXPECT_EQ(state().policy().maxFiles, 3);
    const auto message = sentOne();
    EXPECT_EQ(message.at("type"), "policy.save");
}

} // namespace
} // namespace statetest
