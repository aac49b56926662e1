#include <TarvoZezuzoz/Models/PullRequests/AppleChecksRules.h>
#include <TarvoZezuzoz/Models/PullRequests/CheckSummary.h>
#include <TarvoZezuzoz/Models/PullRequests/PullRequestRules.h>

#include <gtest/gtest.h>

namespace checksummarytest {

using Status = CICheck::Status;
using Tone = CheckSummary::Tone;

std::vector<CICheck> checks(std::initializer_list<Status> statuses)
{
    std::vector<CICheck> made;
    for (const Status status : statuses)
        made.push_back(CICheck{"check" + std::to_string(made.size()), status, "2:38"});
    return made;
}

struct SummaryRow {
    const char* name;
    std::vector<CICheck> checks;
    Tone tone;
    std::string headline;
    std::string detail;
    std::vector<std::pair<Status, std::int64_t>> segments;
};

class Summaries : public ::testing::TestWithParam<SummaryRow> {};

TEST_P(Summaries, CountToneHeadlineDetailAndSegments)
{
    const CheckSummary summary(GetParam().checks);
    EXPECT_EQ(summary.tone(), GetParam().tone);
    EXPECT_EQ(summary.headline(), GetParam().headline);
    EXPECT_EQ(summary.detail(), GetParam().detail);
    EXPECT_EQ(summary.segments(), GetParam().segments);
}

INSTANTIATE_TEST_SUITE_P(CheckSummary, Summaries,
    ::testing::Values(
        SummaryRow{"None", {}, Tone::empty, "No checks", "0 of 0 passed", {}},
        SummaryRow{"OnePassed", checks({Status::passed}), Tone::passing, "Check passed", "1 of 1 passed", {{Status::passed, 1}}},
        SummaryRow{"TwoPassed", checks({Status::passed, Status::passed}), Tone::passing, "All checks passed", "2 of 2 passed", {{Status::passed, 2}}},
        SummaryRow{"Mixed",
                   checks({Status::queued, Status::passed, Status::running, Status::failed, Status::passed, Status::running, Status::passed}),
                   Tone::failing, "1 failing", "3 of 7 passed",
                   {{Status::passed, 3}, {Status::failed, 1}, {Status::running, 2}, {Status::queued, 1}}},
        SummaryRow{"Running", checks({Status::running, Status::running, Status::queued}), Tone::pending, "2 running", "0 of 3 passed",
                   {{Status::running, 2}, {Status::queued, 1}}},
        SummaryRow{"Queued", checks({Status::queued, Status::queued, Status::queued, Status::queued}), Tone::pending, "4 queued",
                   "0 of 4 passed", {{Status::queued, 4}}}),
    [](const auto& info) { return info.param.name; });

TEST(CheckSummary, SegmentsShareTheBarLessTheGaps)
{
    const CheckSummary summary(checks({Status::passed, Status::passed, Status::passed, Status::failed}));
    EXPECT_EQ(summary.segmentWidths(100, 2), (std::vector<double>{73.5, 24.5}));
    EXPECT_EQ(summary.segmentWidths(1, 2), (std::vector<double>{0, 0}));
    EXPECT_TRUE(CheckSummary(std::vector<CICheck>{}).segmentWidths(100, 2).empty());
}

ZezuzozTask taskWith(TaskState state, PullRequest pr)
{
    ZezuzozTask task;
    task.id = "T-7";
    task.title = "Sign in with passkeys";
    task.state = state;
    task.pr = std::move(pr);
    return task;
}

PullRequest pullRequest(PullRequest::State state, std::vector<CICheck> ran, bool local = false)
{
    PullRequest pr;
    pr.number = 42;
    pr.state = state;
    pr.checks = std::move(ran);
    if (local)
        pr.branch = "t-7-sign-in";
    else
        pr.link = "https://github.com/acme/web/pull/42";
    return pr;
}

struct RerunRow {
    Status status;
    PullRequest::State state;
    bool local;
    bool rerun;
};

class Reruns : public ::testing::TestWithParam<RerunRow> {};

TEST_P(Reruns, OnlyAFinishedCheckOfAnOpenPullRequestWithCI)
{
    const PullRequest pr = pullRequest(GetParam().state, {}, GetParam().local);
    EXPECT_EQ(PullRequestRules::canRerun(CICheck{"e2e", GetParam().status}, pr), GetParam().rerun);
}

INSTANTIATE_TEST_SUITE_P(PullRequestRules, Reruns,
    ::testing::Values(RerunRow{Status::passed, PullRequest::State::open, false, true}, RerunRow{Status::failed, PullRequest::State::draft, false, true},
                      RerunRow{Status::queued, PullRequest::State::open, false, false}, RerunRow{Status::running, PullRequest::State::open, false, false},
                      RerunRow{Status::failed, PullRequest::State::merged, false, false}, RerunRow{Status::failed, PullRequest::State::closed, false, false},
                      RerunRow{Status::failed, PullRequest::State::open, true, false}));

using Bulk = PullRequestRules::BulkAction;

struct CardRow {
    const char* name;
    TaskState task;
    PullRequest pr;
    std::vector<Bulk> bulk;
    std::string note;
    bool recheckWithoutChecks;
};

class Cards : public ::testing::TestWithParam<CardRow> {};

TEST_P(Cards, OfferTheBulkActionsAndNoteThatApply)
{
    const ZezuzozTask task = taskWith(GetParam().task, GetParam().pr);
    EXPECT_EQ(PullRequestRules::bulkActions(task, *task.pr), GetParam().bulk);
    EXPECT_EQ(PullRequestRules::noChecksNote(task, *task.pr), GetParam().note);
    EXPECT_EQ(PullRequestRules::offersRecheckWithoutChecks(task, *task.pr), GetParam().recheckWithoutChecks);
}

const std::string notYet = "No checks reported yet.";
const std::string noneRan = "No checks ran on this pull request.";
const std::string noCI = "No CI: a local repo's change is checked by its proofs and review.";

INSTANTIATE_TEST_SUITE_P(PullRequestRules, Cards,
    ::testing::Values(
        CardRow{"ReviewingWithoutChecks", TaskState::reviewing, pullRequest(PullRequest::State::open, {}), {Bulk::recheck}, notYet, true},
        CardRow{"MergedWithoutChecks", TaskState::merged, pullRequest(PullRequest::State::merged, {}), {}, noneRan, false},
        CardRow{"CancelledWithoutChecks", TaskState::cancelled, pullRequest(PullRequest::State::closed, {}), {Bulk::recheck}, noneRan, false},
        CardRow{"LocalWithoutChecks", TaskState::reviewing, pullRequest(PullRequest::State::open, {}, true), {}, noCI, false},
        CardRow{"AllPassed", TaskState::reviewing, pullRequest(PullRequest::State::open, checks({Status::passed, Status::passed})), {Bulk::recheck}, notYet, true},
        CardRow{"FailedInReview", TaskState::reviewing, pullRequest(PullRequest::State::open, checks({Status::failed, Status::running})),
                {Bulk::rerunFailed, Bulk::fixWithBuilder, Bulk::recheck}, notYet, true},
        CardRow{"FailedWhileBuilding", TaskState::building, pullRequest(PullRequest::State::open, checks({Status::failed})),
                {Bulk::rerunFailed, Bulk::recheck}, notYet, true},
        CardRow{"MergedWithFailures", TaskState::merged, pullRequest(PullRequest::State::merged, checks({Status::failed})), {}, noneRan, false},
        CardRow{"ClosedWithFailures", TaskState::closed, pullRequest(PullRequest::State::closed, checks({Status::failed})),
                {Bulk::rerunFailed, Bulk::recheck}, noneRan, false},
        CardRow{"LocalWithFailures", TaskState::reviewing, pullRequest(PullRequest::State::open, checks({Status::failed}), true),
                {Bulk::rerunFailed, Bulk::fixWithBuilder}, noCI, false}),
    [](const auto& info) { return info.param.name; });

TEST(PullRequestRules, CheckActionsAndStatusTexts)
{
    ZezuzozTask task = taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {}));
    const PullRequest& pr = *task.pr;
    CICheck queued{"unit", Status::queued};
    const auto forQueued = PullRequestRules::checkActions(task, pr, queued);
    EXPECT_FALSE(forQueued.viewLog);
    EXPECT_FALSE(forQueued.rerun);
    EXPECT_FALSE(forQueued.fix);
    EXPECT_EQ(forQueued.page, QUrl(QStringLiteral("https://github.com/acme/web/pull/42/checks")));
    CICheck failed{"e2e", Status::failed, "1:12", false, std::string("https://github.com/acme/web/runs/9")};
    const auto forFailed = PullRequestRules::checkActions(task, pr, failed);
    EXPECT_TRUE(forFailed.viewLog && forFailed.rerun && forFailed.fix);
    EXPECT_EQ(forFailed.page, QUrl(QStringLiteral("https://github.com/acme/web/runs/9")));
    EXPECT_EQ(PullRequestRules::statusText(queued), "Queued");
    EXPECT_EQ(PullRequestRules::statusText(CICheck{"a", Status::running}), "Running…");
    EXPECT_EQ(PullRequestRules::statusText(CICheck{"a", Status::passed, "2:38"}), "2:38");
    EXPECT_EQ(PullRequestRules::statusText(failed), "Failed · 1:12");
}

TEST(PullRequestRules, NoLinkWithoutARealHttpsAddress)
{
    ZezuzozTask task = taskWith(TaskState::reviewing, pullRequest(PullRequest::State::open, {}, true));
    EXPECT_EQ(PullRequestRules::pullRequestPage(*task.pr), std::nullopt);
    EXPECT_EQ(PullRequestRules::checksPage(*task.pr), std::nullopt);
    EXPECT_EQ(PullRequestRules::checkActions(task, *task.pr, CICheck{"e2e", Status::failed}).page, std::nullopt);
    for (const char* unsafe : {"http://github.com/acme/web/pull/42", "file:///home", "tarvofactory://task/T-7"}) {
        task.pr->link = unsafe;
        EXPECT_EQ(PullRequestRules::pullRequestPage(*task.pr), std::nullopt) << unsafe;
    }
    task.pr->branch.reset();
    task.pr->link.reset();
    EXPECT_EQ(PullRequestRules::headBranch(task, *task.pr), task.mockBranch());
    EXPECT_EQ(PullRequestRules::baseBranch(*task.pr), "main");
}

} // namespace checksummarytest

namespace checksummarytest {

Wire::AppleChecks apple(Wire::AppleChecksState state)
{
    Wire::AppleChecks made;
    made.state = std::move(state);
    made.head = "0123456789abc";
    made.needs = {"A", "B"};
    return made;
}

TEST(AppleChecksRules, TheLineFollowsTheState)
{
    auto waiting = apple(Wire::AppleChecksState::waiting);
    EXPECT_EQ(AppleChecksRules::text(waiting), "Waiting for a machine with A, B");
    waiting.reason = "";
    EXPECT_EQ(AppleChecksRules::text(waiting), "");
    EXPECT_EQ(AppleChecksRules::text(apple(Wire::AppleChecksState::running)), "Waiting for a Mac");
    auto passed = apple(Wire::AppleChecksState::passed);
    passed.machine = "m";
    EXPECT_EQ(AppleChecksRules::text(passed), "Passed on m · 0123456");
    passed.state = Wire::AppleChecksState::failed;
    EXPECT_EQ(AppleChecksRules::text(passed), "Failed on m · 0123456");
    EXPECT_TRUE(AppleChecksRules::failed(passed));
    const auto unknown = apple(Wire::AppleChecksState::other("paused"));
    EXPECT_EQ(AppleChecksRules::text(unknown), "Failed on a Mac · 0123456");
    EXPECT_EQ(AppleChecksRules::discStatus(unknown.state), CICheck::Status::queued);
    EXPECT_FALSE(AppleChecksRules::failed(unknown));
    auto shortHead = apple(Wire::AppleChecksState::passed);
    shortHead.head = "abc";
    shortHead.message = "rebased";
    EXPECT_EQ(AppleChecksRules::headLine(shortHead), "Head abc · rebased");
}

TEST(AppleChecksRules, EachRunsResult)
{
    EXPECT_TRUE(AppleChecksRules::succeeded(Wire::CheckRun{"swift test", 0, false, 1500, ""}));
    EXPECT_EQ(AppleChecksRules::result(Wire::CheckRun{"swift test", 0, false, 1500, ""}), "exit 0 · 1.5s");
    EXPECT_FALSE(AppleChecksRules::succeeded(Wire::CheckRun{"swift test", 2, false, 300, ""}));
    EXPECT_EQ(AppleChecksRules::result(Wire::CheckRun{"swift test", 2, false, 300, ""}), "exit 2 · 0.3s");
    EXPECT_FALSE(AppleChecksRules::succeeded(Wire::CheckRun{"swift test", std::nullopt, false, 300, ""}));
    EXPECT_EQ(AppleChecksRules::result(Wire::CheckRun{"swift test", std::nullopt, false, 300, ""}), "killed · 0.3s");
    EXPECT_FALSE(AppleChecksRules::succeeded(Wire::CheckRun{"swift test", 0, true, 300, ""}));
    EXPECT_EQ(AppleChecksRules::result(Wire::CheckRun{"swift test", 0, true, 300, ""}), "timed out");
}

} // namespace checksummarytest
