#include <TarvoZezuzoz/Models/TaskParts/MergeGate.h>

#include <gtest/gtest.h>

namespace {

CICheck check(std::string name, CICheck::Status status, bool required)
{
    return CICheck{std::move(name), status, "", required, std::nullopt};
}

DoneCriterion criterion(DoneCriterion::Status status)
{
    DoneCriterion done;
    done.text = "criterion " + std::to_string(static_cast<int>(status));
    done.status = status;
    return done;
}

RiskAssessment assessment(int reviews, bool autoMerge)
{
    RiskAssessment risk;
    risk.reviews = reviews;
    risk.autoMerge = autoMerge;
    return risk;
}

TEST(MergeGate, ABareTaskWithoutAssessmentNeedsOneReviewAndNeverMergesItself)
{
    const auto gate = mergeGate(ZezuzozTask{}, std::nullopt);
    EXPECT_TRUE(gate.proofsReady);
    EXPECT_TRUE(gate.checksReady);
    EXPECT_TRUE(gate.autoReviewReady);
    EXPECT_EQ(gate.failedProofs + gate.unproven + gate.failedChecks, 0);
    EXPECT_FALSE(gate.autoReviewDetail);
    EXPECT_FALSE(gate.autoReviewRound);
    EXPECT_EQ(gate.reviewsNeeded, 1);
    EXPECT_FALSE(gate.reviewsReady);
    EXPECT_FALSE(gate.autoMerge);
    EXPECT_FALSE(gate.mergesItself());
}

struct CheckRow {
    const char* name;
    std::vector<CICheck> checks;
    bool ready;
    int failed;
};

class MergeGateChecks : public ::testing::TestWithParam<CheckRow> {};

TEST_P(MergeGateChecks, CountOnlyRequiredChecks)
{
    ZezuzozTask task;
    task.pr = PullRequest{.checks = GetParam().checks};
    const auto gate = mergeGate(task, std::nullopt);
    EXPECT_EQ(gate.checksReady, GetParam().ready);
    EXPECT_EQ(gate.failedChecks, GetParam().failed);
}

using MergeCheck = CICheck::Status;
INSTANTIATE_TEST_SUITE_P(Checks, MergeGateChecks,
    ::testing::Values(CheckRow{"OptionalFailure",
                               {check("lint", MergeCheck::failed, false), check("test", MergeCheck::passed, true)}, true, 0},
                      CheckRow{"RequiredRunning", {check("test", MergeCheck::running, true)}, false, 0},
                      CheckRow{"RequiredFailed",
                               {check("test", MergeCheck::failed, true), check("e2e", MergeCheck::failed, true)}, false, 2},
                      CheckRow{"NoChecks", {}, true, 0}),
    [](const auto& info) { return info.param.name; });

TEST(MergeGate, ProofsCountFailedAndUnprovenApart)
{
    ZezuzozTask task;
    task.doneWhen = {criterion(DoneCriterion::Status::proving), criterion(DoneCriterion::Status::failed),
                     criterion(DoneCriterion::Status::proven)};
    const auto gate = mergeGate(task, std::nullopt);
    EXPECT_FALSE(gate.proofsReady);
    EXPECT_EQ(gate.failedProofs, 1);
    EXPECT_EQ(gate.unproven, 2);
}

struct RoundRow {
    const char* name;
    std::vector<ReviewRound> rounds;
    bool ready;
    std::string detail;
    std::optional<int> round;
};

class MergeGateAutoReview : public ::testing::TestWithParam<RoundRow> {};

TEST_P(MergeGateAutoReview, ReadsTheLastRound)
{
    ZezuzozTask task;
    task.autoReview = AutoReview{};
    task.autoReview->rounds = GetParam().rounds;
    const auto gate = mergeGate(task, std::nullopt);
    EXPECT_EQ(gate.autoReviewReady, GetParam().ready);
    EXPECT_EQ(gate.autoReviewDetail, GetParam().detail);
    EXPECT_EQ(gate.autoReviewRound, GetParam().round);
}

using V = ReviewRound::Verdict;
INSTANTIATE_TEST_SUITE_P(Rounds, MergeGateAutoReview,
    ::testing::Values(RoundRow{"NoRoundYet", {}, false, "Waiting for the reviewer", std::nullopt},
                      RoundRow{"Passed", {ReviewRound{1, V::changesRequested}, ReviewRound{2, V::passed}}, true, "Passed", std::nullopt},
                      RoundRow{"ChangesRequested", {ReviewRound{1, V::changesRequested}}, false, "Changes requested", std::nullopt},
                      RoundRow{"Escalated", {ReviewRound{1, V::escalated}}, false, "Escalated", std::nullopt},
                      RoundRow{"InProgress", {ReviewRound{3, V::inProgress}}, false, "Round 3 in progress", 3}),
    [](const auto& info) { return info.param.name; });

TEST(MergeGate, ReviewsAndAutomaticMergeFollowTheAssessment)
{
    ZezuzozTask task;
    EXPECT_TRUE(mergeGate(task, assessment(0, true)).mergesItself());
    EXPECT_FALSE(mergeGate(task, assessment(1, true)).reviewsReady);
    task.reviews = {Agent{"Oskar"}};
    EXPECT_TRUE(mergeGate(task, assessment(1, false)).ready());
    EXPECT_FALSE(mergeGate(task, assessment(1, false)).mergesItself());
}

struct BesidesRiskRow {
    const char* name;
    void (*change)(ZezuzozTask&);
    bool ready;
};

class MergeGateBesidesRisk : public ::testing::TestWithParam<BesidesRiskRow> {};

// What the gate asks apart from the risk: any of it failing keeps the task from merging whatever its
// risk, and a task that passes it is held back only by its reviews or its risk.
TEST_P(MergeGateBesidesRisk, AsksTheProofsChecksAndAutomaticReview)
{
    ZezuzozTask task;
    task.reviews = {Agent{}};
    GetParam().change(task);
    EXPECT_EQ(readyBesidesRisk(task), GetParam().ready);
    EXPECT_EQ(mergeGate(task, assessment(1, false)).ready(), GetParam().ready);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MergeGateBesidesRisk,
    ::testing::Values(BesidesRiskRow{"Bare", [](ZezuzozTask&) {}, true},
                      BesidesRiskRow{"Proven", [](ZezuzozTask& t) { t.doneWhen = {criterion(DoneCriterion::Status::proven)}; }, true},
                      BesidesRiskRow{"Unproven", [](ZezuzozTask& t) { t.doneWhen = {criterion(DoneCriterion::Status::proving)}; }, false},
                      BesidesRiskRow{"RequiredCheckRunning",
                                     [](ZezuzozTask& t) { t.pr = PullRequest{.checks = {check("test", MergeCheck::running, true)}}; }, false},
                      BesidesRiskRow{"OptionalCheckFailed",
                                     [](ZezuzozTask& t) { t.pr = PullRequest{.checks = {check("lint", MergeCheck::failed, false)}}; }, true},
                      BesidesRiskRow{"ReviewerNotStarted", [](ZezuzozTask& t) { t.autoReview = AutoReview{}; }, false},
                      BesidesRiskRow{"ReviewInProgress",
                                     [](ZezuzozTask& t) { t.autoReview = AutoReview{.rounds = {ReviewRound{1, ReviewRound::Verdict::inProgress}}}; },
                                     false},
                      BesidesRiskRow{"ReviewPassed",
                                     [](ZezuzozTask& t) { t.autoReview = AutoReview{.rounds = {ReviewRound{1, ReviewRound::Verdict::passed}}}; }, true}),
    [](const auto& info) { return info.param.name; });

} // namespace
