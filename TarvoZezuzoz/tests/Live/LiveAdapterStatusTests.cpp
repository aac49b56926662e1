#include "LiveAdapterTesting.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace LiveAdapterTesting;
using LiveAdapterTesting::PrintTo;
using Shape = std::function<void(Wire::Task&)>;

struct DetailRow {
    const char* label;
    Wire::TaskState state;
    Shape shape;
    std::optional<std::string> me;
    const char* detail;
};

class LiveAdapterDetail : public testing::TestWithParam<DetailRow> {};

TEST_P(LiveAdapterDetail, SaysWhereTheTaskStands)
{
    auto protocolTask = task(GetParam().state);
    GetParam().shape(protocolTask);
    EXPECT_EQ(LiveAdapter::detail(protocolTask, GetParam().me), GetParam().detail);
}

const Shape asIs = [](Wire::Task&) {};

Wire::Hand handFor(std::string assignee)
{
    return Wire::Hand{Wire::HandReason::needsInput, "Stuck", nowMs, std::move(assignee), {}};
}

Wire::Question question()
{
    return Wire::Question{"Which port?", {"80", "443"}, Wire::Role::planner, nowMs};
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterDetail,
    testing::Values(DetailRow{"handBeatsQuestion", Wire::TaskState::building,
                        [](Wire::Task& w) {
                            w.hand = handFor("linnea");
                            w.question = question();
                        },
                        "linnea", "Needs a hand"},
        DetailRow{"question", Wire::TaskState::planning, [](Wire::Task& w) { w.question = question(); }, "linnea",
            "Asked a question"},
        DetailRow{"requestedReviewer", Wire::TaskState::awaitingApproval,
            [](Wire::Task& w) {
                w.requested = {"oskar", "ada"};
            },
            "oskar", "Your review is requested"},
        DetailRow{"ownerWhoRequested", Wire::TaskState::reviewing,
            [](Wire::Task& w) {
                w.requested = {"oskar", "ada"};
            },
            "linnea", "Review requested by you · @oskar, @ada"},
        DetailRow{"otherMemberSeesPlanLine", Wire::TaskState::awaitingApproval,
            [](Wire::Task& w) {
                w.requested = {"oskar"};
                w.planVersion = 2;
                w.approvals = {"ada"};
                w.approvalsNeeded = 2;
            },
            "zed", "Plan v2 · 1 of 2 approvals"},
        DetailRow{"nobodySignedInSkipsReviewLines", Wire::TaskState::awaitingApproval,
            [](Wire::Task& w) {
                w.requested = {"oskar"};
                w.planVersion = 3;
            },
            std::nullopt, "Plan v3 ready"},
        DetailRow{"requestedOutsideReview", Wire::TaskState::building, [](Wire::Task& w) { w.requested = {"oskar"}; },
            "oskar", "Queued"},
        DetailRow{"scheduledWaiting", Wire::TaskState::building,
            [](Wire::Task& w) { w.waiting = "Scheduled for 9:00"; }, "linnea", "Scheduled"},
        DetailRow{"otherWaiting", Wire::TaskState::building, [](Wire::Task& w) { w.waiting = "Waiting for a Mac"; },
            "linnea", "Waiting for a Mac"},
        DetailRow{"drafting", Wire::TaskState::drafting, asIs, "linnea", "Draft"},
        DetailRow{"planningWithWorker", Wire::TaskState::planning,
            [](Wire::Task& w) { w.worker = worker(Wire::Role::planner); }, "linnea", "Drafting the plan"},
        DetailRow{"planningWithoutWorker", Wire::TaskState::planning, asIs, "linnea", "Waiting for a planner"},
        DetailRow{"backlogUnplanned", Wire::TaskState::backlog, asIs, "linnea", "Backlog · not planned"},
        DetailRow{"backlogPlanned", Wire::TaskState::backlog,
            [](Wire::Task& w) {
                w.plan = plan(2, 0);
                w.planVersion = 4;
            },
            "linnea", "Backlog · plan v4"},
        DetailRow{"buildingStepThreeOfFive", Wire::TaskState::building,
            [](Wire::Task& w) {
                w.worker = worker();
                w.plan = plan(5, 2);
            },
            "linnea", "Step 3 of 5"},
        DetailRow{"buildingAllDone", Wire::TaskState::building,
            [](Wire::Task& w) {
                w.worker = worker();
                w.plan = plan(5, 5);
            },
            "linnea", "Step 5 of 5"},
        DetailRow{"buildingNoPlan", Wire::TaskState::building, [](Wire::Task& w) { w.worker = worker(); }, "linnea",
            "Step 1 of 1"},
        DetailRow{"buildingWithoutWorker", Wire::TaskState::building, asIs, "linnea", "Queued"},
        DetailRow{"merging", Wire::TaskState::reviewing,
            [](Wire::Task& w) {
                w.liveLog = "Merging…";
                w.autoReview = reviewEndingIn(Wire::ReviewVerdict::escalated);
            },
            "linnea", "Merging…"},
        DetailRow{"mergingNeedsTheEllipsis", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.liveLog = "Merging..."; }, "linnea", "In review"},
        DetailRow{"changesRequested", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.autoReview = reviewEndingIn(Wire::ReviewVerdict::changesRequested); }, "linnea",
            "Changes requested"},
        DetailRow{"escalated", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.autoReview = reviewEndingIn(Wire::ReviewVerdict::escalated); }, "linnea",
            "Escalated"},
        DetailRow{"roundInProgress", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.autoReview = reviewEndingIn(Wire::ReviewVerdict::inProgress, 2); }, "linnea",
            "Review round 2"},
        DetailRow{"unknownVerdict", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.autoReview = reviewEndingIn(Wire::ReviewVerdict::fromRaw("pondering")); }, "linnea",
            "In review"},
        DetailRow{"reviewWithoutRounds", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.autoReview = Wire::AutoReview{}; }, "linnea", "In review"},
        DetailRow{"passedGoesToMergeLine", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.autoReview = reviewEndingIn(Wire::ReviewVerdict::passed); }, "linnea",
            "Ready to merge"},
        DetailRow{"mergedWithPullRequest", Wire::TaskState::merged, [](Wire::Task& w) { w.pr = pullRequest(); },
            "linnea", "#42 merged"},
        DetailRow{"mergedWithout", Wire::TaskState::merged, asIs, "linnea", "Merged"},
        DetailRow{"cancelled", Wire::TaskState::cancelled, asIs, "linnea", "Cancelled"},
        DetailRow{"closed", Wire::TaskState::closed, asIs, "linnea", "Closed"},
        DetailRow{"unknownState", Wire::TaskState::fromRaw("paused"), asIs, "linnea", "In progress"}),
    [](const auto& row) { return std::string(row.param.label); });

struct MergeRow {
    const char* label;
    Shape shape;
    const char* line;
};

class LiveAdapterMergeLine : public testing::TestWithParam<MergeRow> {};

TEST_P(LiveAdapterMergeLine, NamesWhatStandsBeforeTheMerge)
{
    auto protocolTask = task(Wire::TaskState::reviewing);
    GetParam().shape(protocolTask);
    EXPECT_EQ(LiveAdapter::mergeLine(protocolTask), GetParam().line);
}

Wire::AppleChecks appleChecks(Wire::AppleChecksState state)
{
    Wire::AppleChecks checks;
    checks.state = std::move(state);
    return checks;
}

Wire::DoneItem doneItem(Wire::ProofStatus status)
{
    Wire::DoneItem item;
    item.text = "The page loads";
    item.status = std::move(status);
    return item;
}

const auto passed = Wire::CheckStatus::passed;
const auto failed = Wire::CheckStatus::failed;

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterMergeLine,
    testing::Values(MergeRow{"noChecksEvenWithAppleFailing",
                        [](Wire::Task& w) {
                            w.pr = pullRequest();
                            w.appleChecks = appleChecks(Wire::AppleChecksState::failed);
                        },
                        "Waiting for checks"},
        MergeRow{"oneFailing",
            [](Wire::Task& w) {
                w.pr = pullRequest({check("a", failed), check("b", passed)});
            },
            "1 check failing"},
        MergeRow{"twoFailingBeatRunning",
            [](Wire::Task& w) {
                w.pr = pullRequest({check("a", failed), check("b", failed), check("c", Wire::CheckStatus::running)});
            },
            "2 checks failing"},
        MergeRow{"running",
            [](Wire::Task& w) {
                w.pr = pullRequest({check("a", passed), check("b", passed), check("c", passed),
                    check("d", Wire::CheckStatus::running)});
            },
            "Checks running · 3/4"},
        MergeRow{"unknownStatusCountsAsQueued",
            [](Wire::Task& w) {
                w.pr = pullRequest({check("a", passed), check("b", Wire::CheckStatus::fromRaw("skipped"))});
            },
            "Checks running · 1/2"},
        MergeRow{"allPassedOneOfTwoReviews",
            [](Wire::Task& w) {
                w.pr = pullRequest({check("a", passed)});
                w.reviews = {"oskar"};
                w.reviewsNeeded = 2;
            },
            "1 of 2 reviews"},
        MergeRow{"allPassedNoReviewsNeeded", [](Wire::Task& w) { w.pr = pullRequest({check("a", passed)}); },
            "Ready to merge"},
        MergeRow{"aPendingProofHoldsTheMerge",
            [](Wire::Task& w) {
                w.pr = pullRequest({check("a", passed)});
                w.doneWhen = {doneItem(Wire::ProofStatus::proven), doneItem(Wire::ProofStatus::proving)};
            },
            "1 proof pending"},
        MergeRow{"failedProofsComeBeforePendingOnes",
            [](Wire::Task& w) {
                w.doneWhen = {doneItem(Wire::ProofStatus::failed), doneItem(Wire::ProofStatus::pending),
                    doneItem(Wire::ProofStatus::failed)};
            },
            "2 proofs failing"},
        MergeRow{"checksComeBeforeProofs",
            [](Wire::Task& w) {
                w.pr = pullRequest({check("a", failed)});
                w.doneWhen = {doneItem(Wire::ProofStatus::failed)};
            },
            "1 check failing"},
        MergeRow{"provenProofsLeaveTheReviews",
            [](Wire::Task& w) {
                w.doneWhen = {doneItem(Wire::ProofStatus::proven)};
                w.reviewsNeeded = 2;
            },
            "0 of 2 reviews"},
        MergeRow{"appleWaiting", [](Wire::Task& w) { w.appleChecks = appleChecks(Wire::AppleChecksState::waiting); },
            "Waiting for Apple checks"},
        MergeRow{"appleRunning", [](Wire::Task& w) { w.appleChecks = appleChecks(Wire::AppleChecksState::running); },
            "Waiting for Apple checks"},
        MergeRow{"appleFailing", [](Wire::Task& w) { w.appleChecks = appleChecks(Wire::AppleChecksState::failed); },
            "Apple checks failing"},
        MergeRow{"applePassed",
            [](Wire::Task& w) {
                w.appleChecks = appleChecks(Wire::AppleChecksState::passed);
                w.reviewsNeeded = 1;
            },
            "0 of 1 review"},
        MergeRow{"appleUnknown",
            [](Wire::Task& w) { w.appleChecks = appleChecks(Wire::AppleChecksState::fromRaw("skipped")); },
            "Ready to merge"}),
    [](const auto& row) { return std::string(row.param.label); });

struct FlagRow {
    const char* label;
    Wire::TaskState state;
    Shape shape;
    std::optional<std::string> me;
    bool needsYou;
};

class LiveAdapterNeedsYou : public testing::TestWithParam<FlagRow> {};

TEST_P(LiveAdapterNeedsYou, FlagsWhatWaitsOnTheSignedInMember)
{
    auto protocolTask = task(GetParam().state);
    GetParam().shape(protocolTask);
    EXPECT_EQ(LiveAdapter::needsYou(protocolTask, GetParam().me), GetParam().needsYou);
}

const Shape reviewPassedOneOfTwo = [](Wire::Task& w) {
    w.autoReview = reviewEndingIn(Wire::ReviewVerdict::passed);
    w.reviews = {"ada"};
    w.reviewsNeeded = 2;
};

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterNeedsYou,
    testing::Values(FlagRow{"nobodySignedIn", Wire::TaskState::awaitingApproval, asIs, std::nullopt, false},
        FlagRow{
            "handForMe", Wire::TaskState::building, [](Wire::Task& w) { w.hand = handFor("oskar"); }, "oskar", true},
        FlagRow{
            "handForOther", Wire::TaskState::building, [](Wire::Task& w) { w.hand = handFor("ada"); }, "oskar", false},
        FlagRow{"questionToOwner", Wire::TaskState::planning, [](Wire::Task& w) { w.question = question(); }, "linnea",
            true},
        FlagRow{"questionNotToOthers", Wire::TaskState::planning, [](Wire::Task& w) { w.question = question(); },
            "oskar", false},
        FlagRow{"approvalOwed", Wire::TaskState::awaitingApproval, asIs, "oskar", true},
        FlagRow{"approvalGiven", Wire::TaskState::awaitingApproval, [](Wire::Task& w) { w.approvals = {"oskar"}; },
            "oskar", false},
        FlagRow{"requestedInReview", Wire::TaskState::reviewing, [](Wire::Task& w) { w.requested = {"oskar"}; },
            "oskar", true},
        FlagRow{"requestedWhileBuilding", Wire::TaskState::building, [](Wire::Task& w) { w.requested = {"oskar"}; },
            "oskar", false},
        FlagRow{"signOffOwed", Wire::TaskState::reviewing, reviewPassedOneOfTwo, "oskar", true},
        FlagRow{"signOffGiven", Wire::TaskState::reviewing, reviewPassedOneOfTwo, "ada", false},
        FlagRow{"signOffsComplete", Wire::TaskState::reviewing,
            [](Wire::Task& w) {
                reviewPassedOneOfTwo(w);
                w.reviewsNeeded = 1;
            },
            "oskar", false},
        FlagRow{"reviewNotPassed", Wire::TaskState::reviewing,
            [](Wire::Task& w) {
                reviewPassedOneOfTwo(w);
                w.autoReview = reviewEndingIn(Wire::ReviewVerdict::inProgress);
            },
            "oskar", false},
        FlagRow{"loginsCompareExactly", Wire::TaskState::building, [](Wire::Task& w) { w.hand = handFor("Oskar"); },
            "oskar", false},
        FlagRow{"quietBuilding", Wire::TaskState::building, asIs, "linnea", false}),
    [](const auto& row) { return std::string(row.param.label); });

class LiveAdapterQueued : public testing::TestWithParam<FlagRow> {};

TEST_P(LiveAdapterQueued, FlagsTasksWaitingForASlot)
{
    auto protocolTask = task(GetParam().state);
    GetParam().shape(protocolTask);
    EXPECT_EQ(LiveAdapter::queued(protocolTask), GetParam().needsYou);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterQueued,
    testing::Values(FlagRow{"planning", Wire::TaskState::planning, asIs, std::nullopt, true},
        FlagRow{"planningWithWorker", Wire::TaskState::planning, [](Wire::Task& w) { w.worker = worker(); },
            std::nullopt, false},
        FlagRow{"planningWithHand", Wire::TaskState::planning, [](Wire::Task& w) { w.hand = handFor("a"); },
            std::nullopt, false},
        FlagRow{"planningWithQuestion", Wire::TaskState::planning, [](Wire::Task& w) { w.question = question(); },
            std::nullopt, false},
        FlagRow{"buildingWaiting", Wire::TaskState::building, [](Wire::Task& w) { w.waiting = "Waiting for a Mac"; },
            std::nullopt, true},
        FlagRow{"buildingNotWaiting", Wire::TaskState::building, asIs, std::nullopt, false},
        FlagRow{"reviewRoundInProgress", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.autoReview = reviewEndingIn(Wire::ReviewVerdict::inProgress); }, std::nullopt, true},
        FlagRow{"reviewPassed", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.autoReview = reviewEndingIn(Wire::ReviewVerdict::passed); }, std::nullopt, false},
        FlagRow{"reviewingWithoutRounds", Wire::TaskState::reviewing, asIs, std::nullopt, false},
        FlagRow{"backlog", Wire::TaskState::backlog, asIs, std::nullopt, false},
        FlagRow{"unknownState", Wire::TaskState::fromRaw("paused"), asIs, std::nullopt, false}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterState, SameNamedCasesAndBuildingForUnknown)
{
    const auto& wireStates = Wire::TaskState::allCases();
    ASSERT_EQ(wireStates.size(), allTaskStates.size());
    for (std::size_t i = 0; i < wireStates.size(); ++i)
        EXPECT_EQ(LiveAdapter::state(wireStates[i]), allTaskStates[i]) << wireStates[i].rawValue();
    EXPECT_EQ(LiveAdapter::state(Wire::TaskState::fromRaw("paused")), TaskState::building);
    EXPECT_EQ(LiveAdapter::state(Wire::TaskState::awaitingApproval), TaskState::awaitingApproval);
}

struct AgoRow {
    const char* label;
    std::int64_t secondsAgo;
    const char* text;
};

class LiveAdapterAgo : public testing::TestWithParam<AgoRow> {};

TEST_P(LiveAdapterAgo, ShortAge)
{
    const auto at = static_cast<std::uint64_t>(static_cast<std::int64_t>(nowMs) - GetParam().secondsAgo * 1000);
    EXPECT_EQ(LiveAdapter::ago(at, now), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterAgo,
    testing::Values(AgoRow{"zero", 0, "now"}, AgoRow{"59s", 59, "now"}, AgoRow{"60s", 60, "1m"},
        AgoRow{"119s", 119, "1m"}, AgoRow{"59m", 3599, "59m"}, AgoRow{"1h", 3600, "1h"}, AgoRow{"23h", 86399, "23h"},
        AgoRow{"1d", 86400, "1d"}, AgoRow{"400d", 400 * 86400, "400d"}, AgoRow{"future", -7200, "now"}),
    [](const auto& row) { return std::string(row.param.label); });

// The text reads the same up to the moment given for its change, and otherwise from then on.
TEST_P(LiveAdapterAgo, ChangesFirstAtTheMomentGiven)
{
    const auto at = static_cast<std::uint64_t>(static_cast<std::int64_t>(nowMs) - GetParam().secondsAgo * 1000);
    const auto changes = LiveAdapter::agoChanges(at, now);
    EXPECT_GT(changes, now);
    EXPECT_EQ(LiveAdapter::ago(at, changes - std::chrono::milliseconds(1)), GetParam().text);
    EXPECT_NE(LiveAdapter::ago(at, changes), GetParam().text);
}

TEST(LiveAdapterAgo, TimesBeforeTheEpochStartAndFarFutureNeverFail)
{
    EXPECT_EQ(LiveAdapter::ago(0, now), "20804d");
    EXPECT_EQ(LiveAdapter::ago(std::numeric_limits<std::uint64_t>::max(), now), "now");
    EXPECT_GT(LiveAdapter::agoChanges(0, now), now);
    EXPECT_EQ(LiveAdapter::agoChanges(std::numeric_limits<std::uint64_t>::max(), now), LiveAdapter::TimePoint::max());
}

std::uint64_t localMs(int daysFromToday, int hour, int minute)
{
    const QDate today = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(nowMs)).toLocalTime().date();
    return static_cast<std::uint64_t>(
        QDateTime(today.addDays(daysFromToday), QTime(hour, minute), Qt::LocalTime).toMSecsSinceEpoch());
}

struct DayRow {
    const char* label;
    int daysFromToday;
    int hour;
    int minute;
    int day;
};

class LiveAdapterDay : public testing::TestWithParam<DayRow> {};

TEST_P(LiveAdapterDay, CountsCalendarDaysFromTheTimelineStart)
{
    const auto& row = GetParam();
    EXPECT_EQ(LiveAdapter::day(localMs(row.daysFromToday, row.hour, row.minute), now), row.day);
}

const DayRow dayRows[] = {DayRow{"todayEarly", 0, 0, 0, 11}, DayRow{"todayLate", 0, 23, 59, 11},
    DayRow{"tomorrow", 1, 0, 1, 12}, DayRow{"yesterdayLate", -1, 23, 30, 10}, DayRow{"timelineStart", -11, 0, 0, 0},
    DayRow{"dayBeforeStartLate", -12, 23, 0, -1}, DayRow{"dayBeforeStartEarly", -12, 1, 0, -1},
    DayRow{"twoDaysBefore", -13, 12, 0, -2}};

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterDay, testing::ValuesIn(dayRows),
    [](const auto& row) { return std::string(row.param.label); });

// The process's time zone set to one zone for the test's time, and put back after.
class InTimeZone {
public:
    explicit InTimeZone(const char* zone)
    {
        if (const char* before = std::getenv("TZ"))
            m_before = before;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;
    ~InTimeZone()
    {
        if (m_before)
            ::setenv("TZ", m_before->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_before;
};

// A day is the local calendar's: far east and far west of Greenwich, the same local hours fall on
// other UTC dates, and a count of UTC days would put the late and early rows on the wrong day.
TEST(LiveAdapterDay, CountsTheLocalCalendarInEveryTimeZone)
{
    for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "Asia/Kathmandu", "America/Los_Angeles"}) {
        const InTimeZone inZone(zone);
        for (const DayRow& row : dayRows)
            EXPECT_EQ(LiveAdapter::day(localMs(row.daysFromToday, row.hour, row.minute), now), row.day) << zone << ", " << row.label;
    }
}

TEST(LiveAdapterDay, TimesBeyondTheClockStillGiveADay)
{
    EXPECT_GT(LiveAdapter::day(std::numeric_limits<std::uint64_t>::max(), now), 11);
    EXPECT_LT(LiveAdapter::day(0, now), 0);
}

TEST(LiveAdapterDate, ConvertsMillisecondsAndClampsBeyondTheClock)
{
    EXPECT_EQ(LiveAdapter::date(nowMs), now);
    EXPECT_EQ(LiveAdapter::date(0), LiveAdapter::TimePoint{});
    EXPECT_GT(LiveAdapter::date(std::numeric_limits<std::uint64_t>::max()), now);
}

Wire::Comment comment(std::string id, std::optional<std::string> source, std::optional<std::string> anchor)
{
    Wire::Comment comment;
    comment.id = std::move(id);
    comment.author = "pebblecat";
    comment.text = "Nit";
    comment.source = std::move(source);
    comment.anchor = std::move(anchor);
    return comment;
}

struct GitHubRow {
    const char* label;
    std::optional<std::vector<Wire::Comment>> was;
    std::vector<Wire::Comment> now;
    bool brings;
};

class LiveAdapterGitHubComment : public testing::TestWithParam<GitHubRow> {};

TEST_P(LiveAdapterGitHubComment, SpotsNewLineCommentsFromGitHub)
{
    auto before = task();
    if (GetParam().was)
        before.comments = *GetParam().was;
    auto after = task();
    after.comments = GetParam().now;
    EXPECT_EQ(LiveAdapter::bringsGitHubLineComment(GetParam().was ? &before : nullptr, after), GetParam().brings);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterGitHubComment,
    testing::Values(GitHubRow{"noPreviousCopy", std::nullopt, {comment("c1", "github", "src/a.cpp:L3")}, true},
        GitHubRow{"alreadyKnown", std::vector{comment("c1", "github", "src/a.cpp:L3")},
            {comment("c1", "github", "src/a.cpp:L3")}, false},
        GitHubRow{"newBesideKnown", std::vector{comment("c1", "github", "src/a.cpp:L3")},
            {comment("c1", "github", "src/a.cpp:L3"), comment("c2", "github", "src/b.cpp:L9")}, true},
        GitHubRow{"reviewSummaryAnchor", std::nullopt, {comment("c1", "github", "Review by pebblecat")}, false},
        GitHubRow{"emptyAnchor", std::nullopt, {comment("c1", "github", "")}, false},
        GitHubRow{"noAnchor", std::nullopt, {comment("c1", "github", std::nullopt)}, false},
        GitHubRow{"notFromGitHub", std::nullopt, {comment("c1", "app", "src/a.cpp:L3")}, false},
        GitHubRow{"sourceCaseMatters", std::nullopt, {comment("c1", "GitHub", "src/a.cpp:L3")}, false},
        GitHubRow{"noComments", std::nullopt, {}, false}),
    [](const auto& row) { return std::string(row.param.label); });

} // namespace
