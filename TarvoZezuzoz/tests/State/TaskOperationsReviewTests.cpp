#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoKit/Wire/TaskEvents.h>

namespace statetest {
namespace {

using Kind = InFlight::Kind;

class Review : public TaskActionFixture {};

// In review, medium risk: the default policy asks for one review and no automatic merge.
ZezuzozTask inReview(std::string id, int files)
{
    auto task = sampleTask(std::move(id), TaskState::reviewing, "Billing v2");
    task.footprint = Footprint{files, 10, false};
    task.agent = Agent{"Claude"};
    return task;
}

TEST_F(Review, ApprovingWhileTheAutomaticReviewRunsOnlySaysWait)
{
    auto task = inReview("A-1", 1);
    task.autoReview = AutoReview{};
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::inProgress}};
    useTasks({task});
    state().operations().approveChanges("A-1");
    EXPECT_EQ(toastText(), "Wait for the automatic review to pass first");
    EXPECT_TRUE(taskNamed("A-1").reviews.empty());
}

TEST_F(Review, DemoApprovalBringsTheSecondReviewerWhenOneIsMissing)
{
    RiskPolicy policy;
    policy.finalReviews[RiskLevel::low] = 2;
    state().operations().setPolicy(policy);
    useTasks({inReview("A-1", 1)});
    state().operations().approveChanges("A-1");
    EXPECT_EQ(toastText(), "You approved the changes on A-1 · 1 of 2 reviews");
    clock.advance(TaskOperations::secondReviewerDelay);
    ASSERT_EQ(taskNamed("A-1").reviews.size(), 2u);
    EXPECT_EQ(taskNamed("A-1").activity.front().who, ZezuzozData::oskar().firstName());
    EXPECT_EQ(toastText(), ZezuzozData::oskar().firstName() + " approved the changes on A-1");
    state().operations().approveChanges("A-1");
    EXPECT_EQ(taskNamed("A-1").reviews.size(), 2u);
}

TEST_F(Review, DemoApprovalThatSufficesStartsTheCountdown)
{
    RiskPolicy policy;
    policy.finalReviews[RiskLevel::low] = 1;
    state().operations().setPolicy(policy);
    useTasks({inReview("A-1", 1)});
    state().operations().approveChanges("A-1");
    EXPECT_TRUE(taskNamed("A-1").mergeAt);
    clock.advance(TaskOperations::secondReviewerDelay);
    EXPECT_EQ(taskNamed("A-1").reviews.size(), 1u);
}

TEST_F(Review, LiveApprovalIsMarkedAndSentOnce)
{
    auto first = livetest::snapshot();
    first.tasks[0].state = Wire::TaskState::reviewing;
    goLiveWith(first);
    state().operations().approveChanges("t1");
    state().operations().approveChanges("t1");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.approveChanges","id":"t1"})"));
    EXPECT_TRUE(state().isInFlight("t1", Kind::approveChanges));
}

TEST_F(Review, LiveHandAnswersPickTheFactorysOptionByPosition)
{
    auto first = livetest::snapshot();
    first.tasks[0].hand = Wire::Hand{Wire::HandReason::needsInput, "Stuck", 0, "oskar",
        {Wire::HandOption{"Ship it", "", false}, Wire::HandOption{"Cancel it", "", false}}};
    goLiveWith(first);
    EXPECT_FALSE(state().operations().resolveHand("t1", 2, "")) << "no option at that position";
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_TRUE(state().operations().resolveHand("t1", 0, "Now"));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.resolveHand","id":"t1","option":"Ship it","note":"Now"})"));
    EXPECT_TRUE(state().operations().resolveHand("t1", 1, ""));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.cancel","id":"t1"})"));
}

TEST_F(Review, LiveMessagesOfTheOtherActions)
{
    goLiveWith();
    state().operations().requestReview("t1", "  ");
    EXPECT_TRUE(sentSinceLast().empty());
    state().operations().requestReview("t1", " the migration \n");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.requestReview","id":"t1","focus":"the migration"})"));
    state().operations().resolveHand("t1", std::nullopt, "Try the other library");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.resolveHand","id":"t1","note":"Try the other library"})"));
    state().operations().waiveCheck("t1", "npm run e2e", "Covered by CI");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.waiveCheck","id":"t1","command":"npm run e2e","note":"Covered by CI"})"));
}

TEST_F(Review, DemoRequestReviewAddsARoundAndRaisesTheLimit)
{
    auto task = inReview("A-1", 1);
    task.autoReview = AutoReview{};
    task.autoReview->maxRounds = 3;
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::changesRequested}, ReviewRound{2, ReviewRound::Verdict::changesRequested},
                               ReviewRound{3, ReviewRound::Verdict::passed}};
    useTasks({task});
    state().operations().requestReview("A-1", "error paths");
    const auto& review = *taskNamed("A-1").autoReview;
    ASSERT_EQ(review.rounds.size(), 4u);
    EXPECT_EQ(review.maxRounds, 4);
    EXPECT_EQ(review.rounds.back().focus, "error paths");
    EXPECT_EQ(review.rounds.back().verdict, ReviewRound::Verdict::inProgress);
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Asked for a review: error paths");
    EXPECT_EQ(toastText(), "Asked for another review round on A-1");
}

TEST_F(Review, DemoResolveHandOnAPlanningTask)
{
    auto task = inReview("A-1", 1);
    task.state = TaskState::planning;
    task.question = "Which store?";
    task.hand = HandRaise{};
    task.hand->options = {{"Postgres", "", false}, {"Redis", "", false}};
    useTasks({task});
    EXPECT_FALSE(state().operations().resolveHand("A-1", 2, "Keep it simple"));
    EXPECT_TRUE(taskNamed("A-1").hand) << "an answer naming no option loses nothing";
    state().operations().resolveHand("A-1", 1, "Keep it simple");
    const auto& after = taskNamed("A-1");
    EXPECT_FALSE(after.hand);
    EXPECT_FALSE(after.question);
    EXPECT_EQ(after.activity[0].text, "Picked it back up");
    EXPECT_EQ(after.activity[1].text, "Answered: Redis");
    EXPECT_EQ(after.comments.back().text, "Keep it simple");
    EXPECT_EQ(after.liveLog, "Planning with your answer: Redis");
    EXPECT_EQ(toastText(), "Claude is back on A-1");
}

TEST_F(Review, DemoResolveHandOfAReviewLoopGivesThreeMoreRounds)
{
    auto task = inReview("A-1", 1);
    task.hand = HandRaise{};
    task.hand->reason = HandRaise::Reason::reviewLoop;
    task.autoReview = AutoReview{};
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::changesRequested}, ReviewRound{2, ReviewRound::Verdict::changesRequested}};
    useTasks({task});
    state().operations().resolveHand("A-1", std::nullopt, "Ship it");
    EXPECT_EQ(taskNamed("A-1").state, TaskState::building);
    EXPECT_EQ(taskNamed("A-1").progress, 0.1);
    EXPECT_EQ(taskNamed("A-1").autoReview->maxRounds, 5);
    EXPECT_TRUE(taskNamed("A-1").comments.empty());
}

TEST_F(Review, DemoWaiveChangesOnlyTheOpenEntry)
{
    auto task = inReview("A-1", 1);
    Wire::TaskNotRun waived;
    waived.command = "npm run e2e";
    waived.status = Wire::NotRunStatus::waived;
    Wire::TaskNotRun open = waived;
    open.status = Wire::NotRunStatus::open;
    task.checksNotRun = {waived, open};
    useTasks({task});
    state().operations().waiveCheck("A-1", "npm run e2e", "Covered");
    EXPECT_EQ(taskNamed("A-1").checksNotRun[0].note, std::nullopt);
    EXPECT_EQ(taskNamed("A-1").checksNotRun[1].status, Wire::NotRunStatus::waived);
    EXPECT_EQ(taskNamed("A-1").checksNotRun[1].by, "you");
}

} // namespace
} // namespace statetest
