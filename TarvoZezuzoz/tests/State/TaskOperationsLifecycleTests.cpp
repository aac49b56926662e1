#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

using Kind = InFlight::Kind;

class Lifecycle : public TaskActionFixture {};

// Live road ----------------------------------------------------------------------------------------

struct SentRow {
    const char* name;
    std::function<void(AppState&)> act;
    std::string message;
};

class LifecycleSends : public TaskActionFixture, public ::testing::WithParamInterface<SentRow> {};

TEST_P(LifecycleSends, ExactlyOneMessage)
{
    goLiveWith();
    GetParam().act(state());
    EXPECT_EQ(sentOne(), parsed(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Live, LifecycleSends,
    ::testing::Values(
        SentRow{"StartNow", [](AppState& s) { s.operations().startNow("t1"); },
                R"({"type":"task.queue","id":"t1","before":"top","clearSchedule":true})"},
        SentRow{"ForceStart", [](AppState& s) { s.operations().forceStart("t1"); },
                R"({"type":"task.queue","id":"t1","before":"top","clearSchedule":true,"force":true})"},
        SentRow{"QueueAtEnd", [](AppState& s) { s.operations().queue("t1", std::nullopt); }, R"({"type":"task.queue","id":"t1"})"},
        SentRow{"QueueBefore", [](AppState& s) { s.operations().queue("t1", "t2"); }, R"({"type":"task.queue","id":"t1","before":"t2"})"},
        SentRow{"Merge", [](AppState& s) { s.operations().merge("t1", false); }, R"({"type":"task.merge","id":"t1"})"},
        SentRow{"Backlog", [](AppState& s) { s.operations().sendToBacklog("t2"); }, R"({"type":"task.backlog","id":"t2"})"},
        SentRow{"Retry", [](AppState& s) { s.operations().retry("t1"); }, R"({"type":"task.retry","id":"t1"})"},
        SentRow{"Assign", [](AppState& s) { s.operations().assign("t1", "mira"); }, R"({"type":"task.assign","id":"t1","owner":"mira"})"}),
    [](const auto& info) { return info.param.name; });

class LifecycleSendsNothing : public TaskActionFixture, public ::testing::WithParamInterface<SentRow> {};

TEST_P(LifecycleSendsNothing, AndShowsNoToast)
{
    goLiveWith();
    GetParam().act(state());
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_EQ(toastText(), "");
}

INSTANTIATE_TEST_SUITE_P(Live, LifecycleSendsNothing,
    ::testing::Values(SentRow{"UnknownIdStart", [](AppState& s) { s.operations().startNow("nope"); }, ""},
                      SentRow{"UnknownIdMerge", [](AppState& s) { s.operations().merge("nope", false); }, ""},
                      SentRow{"UnknownIdAssign", [](AppState& s) { s.operations().assign("nope", "mira"); }, ""},
                      SentRow{"AutomaticMergeIsTheFactorys", [](AppState& s) { s.operations().merge("t1", true); }, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(Lifecycle, ASecondMergeWhileTheFirstIsUnderWaySendsNothing)
{
    goLiveWith();
    state().operations().merge("t1", false);
    EXPECT_TRUE(state().isInFlight("t1", Kind::merge));
    EXPECT_TRUE(state().operations().isMerging(*state().taskSource().task("t1"), clock.wallNow()));
    state().operations().merge("t1", false);
    EXPECT_EQ(sentSinceLast().size(), 1u);
}

// Task actions name no request, so a refusal naming none may answer any of them; one naming its
// request answers that request alone.
TEST_F(Lifecycle, ARefusalNamingNoRequestEndsEveryMarkUnderWay)
{
    goLiveWith();
    state().operations().merge("t1", false);
    state().beginInFlight("t2", Kind::approvePlan);
    reply(Wire::ServerToClientError{"Docs are read-only here", "doc.create:d1"}, [&] { return client().notice().has_value(); });
    EXPECT_EQ(state().inFlight().size(), 2u) << "a refusal of another request ended the marks";
    reply(Wire::ServerToClientError{"Merging t1 failed: a conflict in notes.md", std::nullopt},
        [&] { return state().inFlight().empty(); });
    EXPECT_TRUE(state().inFlight().empty()) << "the marks wait on their watchdog";
    sentSinceLast();
    state().operations().merge("t1", false);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.merge","id":"t1"})"));
}

TEST_F(Lifecycle, LiveSuccessToastsFollowOnlyWhatWasSent)
{
    goLiveWith();
    state().operations().sendToBacklog("t2");
    EXPECT_EQ(toastText(), "Sent t2 to the backlog");
    state().operations().assign("t1", "tester");
    EXPECT_EQ(toastText(), "You took over t1");
    EXPECT_EQ(state().taskSource().task("t1")->owner.github, "tester");
    EXPECT_EQ(sentSinceLast().size(), 2u);
}

TEST_F(Lifecycle, OfflineActionsShowTheOfflineToastAndChangeNothing)
{
    goLiveWith();
    const ZezuzozTask before = *state().taskSource().task("t1");
    dropConnection();
    for (const auto& act : std::vector<std::function<void()>>{
             [&] { state().operations().sendToBacklog("t1"); }, [&] { state().operations().assign("t1", "mira"); },
             [&] { state().operations().startNow("t1"); }, [&] { state().operations().merge("t1", false); }}) {
        state().setToast(std::nullopt);
        act();
        EXPECT_EQ(toastText(), "You're offline: not sent");
    }
    EXPECT_TRUE(state().inFlight().empty());
    EXPECT_EQ(state().taskSource().task("t1")->owner, before.owner);
    EXPECT_EQ(state().taskSource().task("t1")->queueRank, before.queueRank);
}

TEST_F(Lifecycle, OnlyTheOwnerOrAnAdminMayReassignWhenSignedIn)
{
    auto first = livetest::snapshot();
    first.tasks[0].owner = "tester";
    first.tasks[1].owner = "mira";
    goLiveWith(first);
    EXPECT_TRUE(state().operations().canReassign("t1"));
    EXPECT_FALSE(state().operations().canReassign("t2"));
}

TEST_F(Lifecycle, AnAdminMayReassignAnyTask)
{
    auto first = livetest::snapshot();
    first.me.role = "admin";
    first.members[0].role = "admin";
    first.tasks[1].owner = "mira";
    goLiveWith(first);
    EXPECT_TRUE(state().operations().canReassign("t2"));
}

// Demo road ------------------------------------------------------------------------------------------

ZezuzozTask queuedTask(std::string id, double rank)
{
    auto task = sampleTask(std::move(id), TaskState::planning);
    task.queued = true;
    task.queueRank = rank;
    return task;
}

TEST_F(Lifecycle, DemoStartNowOfTheOnlyQueuedTaskKeepsItsRankAndDropsTheSchedule)
{
    auto task = queuedTask("A-1", 7);
    task.startAt = clock.wallNow() + std::chrono::hours(1);
    task.detail = "Scheduled";
    useTasks({task});
    state().operations().startNow("A-1");
    EXPECT_EQ(taskNamed("A-1").queueRank, 7);
    EXPECT_FALSE(taskNamed("A-1").startAt);
    EXPECT_EQ(taskNamed("A-1").detail, "Waiting for a free slot");
}

TEST_F(Lifecycle, DemoStartNowAndForceStartGoAheadOfTheHead)
{
    for (const auto& start : {&TaskOperations::startNow, &TaskOperations::forceStart}) {
        useTasks({queuedTask("A-1", 5), queuedTask("A-2", 9), sampleTask("A-3", TaskState::drafting)});
        (state().operations().*start)("A-3");
        EXPECT_EQ(taskNamed("A-3").queueRank, 4);
        EXPECT_TRUE(taskNamed("A-3").queued);
        EXPECT_EQ(taskNamed("A-3").state, TaskState::planning);
        EXPECT_EQ(state().operations().queueOrder().front().id, "A-3");
    }
}

TEST_F(Lifecycle, DemoQueueKeepsAFutureScheduleVisible)
{
    auto task = sampleTask("A-2", TaskState::backlog);
    task.startAt = clock.wallNow() + std::chrono::hours(2);
    useTasks({queuedTask("A-1", 10), task});
    state().operations().queue("A-2", "A-1");
    EXPECT_EQ(taskNamed("A-2").queueRank, 10 - TaskRanks::headRoom);
    EXPECT_EQ(taskNamed("A-2").detail, "Scheduled");
}

TEST_F(Lifecycle, DemoQueueBetweenEqualRanksSpreadsTheQueueAndLandsInPlace)
{
    useTasks({queuedTask("A-1", 5), queuedTask("A-2", 5), queuedTask("A-3", 5), sampleTask("N-1", TaskState::planning)});
    state().operations().queue("N-1", "A-2");
    std::vector<std::string> order;
    for (const auto& task : state().operations().queueOrder())
        order.push_back(task.id);
    EXPECT_EQ(order, (std::vector<std::string>{"A-1", "N-1", "A-2", "A-3"}));
    EXPECT_LT(taskNamed("A-1").queueRank, taskNamed("N-1").queueRank);
    EXPECT_LT(taskNamed("N-1").queueRank, taskNamed("A-2").queueRank);
}

struct BacklogRow {
    const char* name;
    TaskState state;
    bool planned;
    TaskState after;
    std::string detail;
};

class DemoBacklog : public TaskActionFixture, public ::testing::WithParamInterface<BacklogRow> {};

TEST_P(DemoBacklog, ParksDraftsAndWaitingPlansOnly)
{
    auto task = sampleTask("A-1", GetParam().state);
    task.detail = "before";
    task.planVersion = 2;
    task.approvals = {ZezuzozData::oskar()};
    if (GetParam().planned)
        task.plan = {planStep("one")};
    useTasks({task});
    state().operations().sendToBacklog("A-1");
    EXPECT_EQ(taskNamed("A-1").state, GetParam().after);
    EXPECT_EQ(taskNamed("A-1").detail, GetParam().detail);
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Sent it to the backlog");
    EXPECT_EQ(taskNamed("A-1").activity.front().who, ZezuzozData::me().name);
    EXPECT_EQ(toastText(), "Sent A-1 to the backlog");
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoBacklog,
    ::testing::Values(BacklogRow{"DraftNotPlanned", TaskState::drafting, false, TaskState::backlog, "Backlog · not planned"},
                      BacklogRow{"WaitingPlan", TaskState::awaitingApproval, true, TaskState::backlog, "Backlog · plan v2"},
                      BacklogRow{"BuildingStays", TaskState::building, true, TaskState::building, "before"}),
    [](const auto& info) { return info.param.name; });

struct RetryRow {
    const char* name;
    TaskState state;
    bool planned;
    int approvals;
    std::optional<PullRequest::State> pr;
    TaskState after;
};

class DemoRetry : public TaskActionFixture, public ::testing::WithParamInterface<RetryRow> {};

TEST_P(DemoRetry, GoesBackWhereTheTaskLeftOff)
{
    auto task = sampleTask("A-1", GetParam().state);
    task.approvalsNeeded = 3;
    if (GetParam().planned)
        task.plan = {planStep("one")};
    task.approvals.assign(static_cast<std::size_t>(GetParam().approvals), ZezuzozData::oskar());
    if (GetParam().pr)
        task.pr = PullRequest{.number = 4, .state = *GetParam().pr};
    useTasks({task});
    state().operations().retry("A-1");
    EXPECT_EQ(taskNamed("A-1").state, GetParam().after);
    if (GetParam().pr == PullRequest::State::closed)
        EXPECT_EQ(taskNamed("A-1").pr->state, PullRequest::State::open);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoRetry,
    ::testing::Values(RetryRow{"TooFewApprovals", TaskState::cancelled, true, 2, std::nullopt, TaskState::awaitingApproval},
                      RetryRow{"EnoughApprovals", TaskState::cancelled, true, 3, std::nullopt, TaskState::building},
                      RetryRow{"NoPlan", TaskState::closed, false, 0, std::nullopt, TaskState::planning},
                      RetryRow{"ClosedPullRequestReopens", TaskState::cancelled, true, 0, PullRequest::State::closed,
                               TaskState::reviewing},
                      RetryRow{"BuildingStays", TaskState::building, true, 0, std::nullopt, TaskState::building}),
    [](const auto& info) { return info.param.name; });

TEST_F(Lifecycle, DemoRetryInReviewStartsAFreshAutomaticRound)
{
    auto task = sampleTask("A-1", TaskState::reviewing);
    task.reviews = {ZezuzozData::oskar()};
    task.autoReview = AutoReview{};
    task.autoReview->maxRounds = 2;
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::changesRequested},
                               ReviewRound{2, ReviewRound::Verdict::inProgress}};
    useTasks({task});
    state().operations().retry("A-1");
    const auto& rounds = taskNamed("A-1").autoReview->rounds;
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds.back().number, 2);
    EXPECT_EQ(rounds.back().verdict, ReviewRound::Verdict::inProgress);
    EXPECT_EQ(rounds.back().when, "now");
    EXPECT_TRUE(taskNamed("A-1").reviews.empty());
}

TEST_F(Lifecycle, DemoAssignMovesTheHandWithTheOwner)
{
    auto task = sampleTask("A-1", TaskState::building);
    task.owner = ZezuzozData::oskar();
    task.hand = HandRaise{};
    task.hand->assignee = ZezuzozData::oskar();
    useTasks({task});

    state().operations().assign("A-1", "oskarv");
    EXPECT_EQ(toastText(), "");
    EXPECT_TRUE(taskNamed("A-1").activity.empty());

    state().operations().assign("A-1", "ldorvan");
    EXPECT_EQ(taskNamed("A-1").owner.name, ZezuzozData::me().name);
    EXPECT_EQ(taskNamed("A-1").hand->assignee.name, ZezuzozData::me().name);
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Took it over");
    EXPECT_EQ(toastText(), "You took over A-1");

    state().operations().assign("A-1", "newcomer");
    EXPECT_EQ(taskNamed("A-1").owner.github, "newcomer");
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Assigned it to @newcomer");
    EXPECT_EQ(toastText(), "Gave A-1 to " + taskNamed("A-1").owner.firstName());
}

TEST_F(Lifecycle, DemoActionsOnAnUnknownIdChangeNoOtherTask)
{
    useTasks({queuedTask("A-1", 1), sampleTask("A-2", TaskState::cancelled)});
    const auto before = state().taskSource().tasksRevision();
    state().operations().startNow("X-9");
    state().operations().queue("X-9", "top");
    state().operations().retry("X-9");
    state().operations().assign("X-9", "ldorvan");
    state().operations().sendToBacklog("X-9");
    state().operations().merge("X-9", false);
    EXPECT_EQ(state().taskSource().tasksRevision(), before);
    EXPECT_EQ(toastText(), "");
}

TEST_F(Lifecycle, DemoMergeByAPersonAndByTheFactory)
{
    auto withPR = sampleTask("A-1", TaskState::reviewing);
    withPR.pr = PullRequest{.number = 481, .state = PullRequest::State::open};
    withPR.mergeAt = clock.wallNow();
    useTasks({withPR, sampleTask("A-2", TaskState::reviewing)});

    state().operations().merge("A-2", false);
    EXPECT_EQ(taskNamed("A-2").state, TaskState::merged);
    EXPECT_EQ(taskNamed("A-2").detail, "Merged just now");
    EXPECT_EQ(taskNamed("A-2").activity.front().text, "Merged #0 into main");
    EXPECT_EQ(toastText(), "Merged A-2 into main");

    state().operations().merge("A-1", true);
    EXPECT_EQ(taskNamed("A-1").pr->state, PullRequest::State::merged);
    EXPECT_EQ(taskNamed("A-1").detail, "#481 · just now");
    EXPECT_EQ(taskNamed("A-1").activity.front().who, "Zezuzoz");
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Merged #481 into main (auto-merge)");
    EXPECT_EQ(toastText(), "Zezuzoz auto-merged A-1 (#481)");
}

TEST_F(Lifecycle, DemoMergeDuringAScriptWaitsForTheDemoDelay)
{
    launch({"app", "-actions", "tour"});
    auto task = sampleTask("A-1", TaskState::reviewing);
    task.mergeAt = clock.wallNow() + std::chrono::seconds(5);
    useTasks({task});
    state().operations().merge("A-1", false);
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::reviewing);
    EXPECT_TRUE(state().operations().isMerging(taskNamed("A-1"), clock.wallNow()));
    clock.advance(AppState::demoDelay);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::merged);
}

struct MergingRow {
    const char* name;
    TaskState state;
    std::optional<std::string> liveLog;
    bool hand;
    std::optional<std::chrono::seconds> mergeIn;
    bool merging;
};

class DemoIsMerging : public TaskActionFixture, public ::testing::WithParamInterface<MergingRow> {};

TEST_P(DemoIsMerging, ReadsTheTasksOwnFields)
{
    auto task = sampleTask("A-1", GetParam().state);
    task.liveLog = GetParam().liveLog;
    if (GetParam().hand)
        task.hand = HandRaise{};
    if (GetParam().mergeIn)
        task.mergeAt = clock.wallNow() + *GetParam().mergeIn;
    EXPECT_EQ(state().operations().isMerging(task, clock.wallNow()), GetParam().merging);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoIsMerging,
    ::testing::Values(MergingRow{"MergingLine", TaskState::reviewing, "Merging…", false, std::nullopt, true},
                      MergingRow{"CountdownOver", TaskState::reviewing, std::nullopt, false, std::chrono::seconds(0), true},
                      MergingRow{"CountdownRunning", TaskState::reviewing, std::nullopt, false, std::chrono::seconds(3), false},
                      MergingRow{"HandRaised", TaskState::reviewing, std::nullopt, true, std::chrono::seconds(-3), false},
                      MergingRow{"NotInReview", TaskState::building, "Merging…", false, std::chrono::seconds(-3), false}),
    [](const auto& info) { return info.param.name; });

TEST_F(Lifecycle, BranchPrefersTheTasksOwnThenThePullRequestsThenTheDemoName)
{
    auto own = sampleTask("A-1", TaskState::building);
    own.gitBranch = "a-1-own";
    own.pr = PullRequest{.branch = "pr-branch"};
    auto fromPR = sampleTask("A-2", TaskState::building);
    fromPR.pr = PullRequest{.branch = "pr-branch"};
    const auto bare = sampleTask("A-3", TaskState::building);
    useTasks({own, fromPR, bare});
    EXPECT_EQ(state().operations().branch("A-1"), "a-1-own");
    EXPECT_EQ(state().operations().branch("A-2"), "pr-branch");
    EXPECT_EQ(state().operations().branch("A-3"), bare.mockBranch());
    EXPECT_EQ(state().operations().branch("X-9"), std::nullopt);
    EXPECT_TRUE(state().operations().canReassign("A-1"));
}

} // namespace
} // namespace statetest
