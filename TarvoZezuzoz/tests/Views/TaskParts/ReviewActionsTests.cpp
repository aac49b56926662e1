#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/tests/Views/TaskParts/MergeGateFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace gatetest {
namespace {

using Kind = InFlight::Kind;

class ReviewActionsView : public MergeGateFixture {
protected:
    PrimaryButton* primary() { return find<PrimaryButton>(QStringLiteral("gate.primary")); }
    PendingSignOffRow* pending() { return find<PendingSignOffRow>(QStringLiteral("gate.pending")); }

    Wire::ServerToClientSnapshot reviewingSnapshot()
    {
        auto first = livetest::snapshot();
        first.tasks[0].state = Wire::TaskState::reviewing;
        first.tasks[0].reviews = {"tester"};
        return first;
    }
};

TEST_F(ReviewActionsView, ABareTaskInReviewWaitsOnYou)
{
    useTasks({statetest::sampleTask("A-1", TaskState::reviewing)});
    gate();
    EXPECT_EQ(gateRowTexts(), (QStringList{"Proofs: All proven", "CI: Required checks passing", "Reviews: 0 of 1",
                                           "Merge: Merges cleanly into main"}));
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->shownText(), "Waiting on you");
    EXPECT_TRUE(pending()->isHighlighted());
    ASSERT_TRUE(primary());
    EXPECT_EQ(primary()->text(), "Approve changes");
    EXPECT_TRUE(primary()->isEnabled());
    EXPECT_EQ(statusText(), "Merge unlocks when proofs, CI and reviews are all green.");
    EXPECT_EQ(gate().actionForm(), ReviewActionForm::decision);
    EXPECT_FALSE(shows(QStringLiteral("gate.requestReview")));
}

TEST_F(ReviewActionsView, AnUnknownTaskShowsNothing)
{
    useTasks({inReview("A-1")});
    gate("A-404");
    EXPECT_FALSE(gate().isVisible());
    EXPECT_FALSE(gate().actionForm());
    EXPECT_FALSE(find(QStringLiteral("gate.block")));
}

TEST_F(ReviewActionsView, ATaskThatGoesAwayHidesTheArea)
{
    useTasks({inReview("A-1"), inReview("A-2")});
    gate();
    EXPECT_TRUE(gate().isVisible());
    useTasks({inReview("A-2")});
    settle();
    EXPECT_SOON(!gate().isVisible());
}

TEST_F(ReviewActionsView, ANamesakesApprovalLeavesYourApproveButton)
{
    auto task = inReview("A-1");
    task.footprint = Footprint{1, 10, false};
    Agent namesake = ZezuzozData::me();
    namesake.github = "someone-else";
    task.reviews = {namesake};
    useTasks({task});
    RiskPolicy twoReviews;
    twoReviews.finalReviews[RiskLevel::low] = 2;
    state().operations().setPolicy(twoReviews);
    gate();
    EXPECT_EQ(gateRowTexts()[2], "Reviews: 1 of 2");
    ASSERT_TRUE(primary());
    EXPECT_EQ(primary()->text(), "Approve changes");
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->shownText(), "Waiting on you");
}

TEST_F(ReviewActionsView, DemoApprovalChangesTheSampleTaskAndTheButton)
{
    useTasks({inReview("A-1")});
    gate();
    click(primary());
    EXPECT_TRUE(includesMember(taskNamed("A-1").reviews, ZezuzozData::me()));
    settle();
    ASSERT_SOON(primary());
    EXPECT_EQ_SOON(primary()->text(), "Merge");
    EXPECT_SOON(primary()->isEnabled());
    click(primary());
    EXPECT_EQ(taskNamed("A-1").state, TaskState::merged);
}

TEST_F(ReviewActionsView, RequestChangesIsTheViewsSignal)
{
    useTasks({inReview("A-1")});
    int asked = 0;
    QObject::connect(&gate(), &ReviewActions::requestChanges, [&] { ++asked; });
    click(find(QStringLiteral("gate.requestChanges")));
    EXPECT_EQ(asked, 1);
}

TEST_F(ReviewActionsView, OverlapLinksOpenTheOtherTask)
{
    auto task = inReview("A-1");
    task.mergeForecast = MergeForecast{.overlaps = {{"A-2", {"a.ts"}}, {"A-3", {"a.ts", "b.ts"}}, {"A-4", {"c.ts"}}}};
    useTasks({task, inReview("A-2"), inReview("A-3"), inReview("A-4")});
    gate();
    const auto links = gate().findChildren<QAbstractButton*>(QStringLiteral("gate.overlap"));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0]->text(), "A-2 (1 file),");
    EXPECT_EQ(links[1]->text(), "A-3 (2 files)");
    EXPECT_EQ(text(QStringLiteral("gate.overlap.more")), "+1");
    click(links[1]);
    EXPECT_EQ(state().navigation().selectedTask(), "A-3");
}

TEST_F(ReviewActionsView, ConflictsCarryTheirPathsAsTooltip)
{
    auto task = inReview("A-1");
    task.mergeForecast = MergeForecast{.overlaps = {{"A-2", {"a.ts"}}}, .conflicts = {"a.ts", "b.ts"}};
    useTasks({task});
    gate();
    auto* merge = find(QStringLiteral("gate.row.Merge"));
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->toolTip(), "a.ts\nb.ts");
    EXPECT_TRUE(gate().findChildren<QAbstractButton*>(QStringLiteral("gate.overlap")).isEmpty());
}

TEST_F(ReviewActionsView, AMergingTaskShowsTheBannerAndKeepsItsStatusLine)
{
    auto task = inReview("A-1");
    task.liveLog = "Merging…";
    useTasks({task});
    gate();
    EXPECT_EQ(gate().actionForm(), ReviewActionForm::merging);
    EXPECT_EQ(text(QStringLiteral("gate.merging.text")), "Zezuzoz is merging #42…");
    EXPECT_FALSE(primary());
    EXPECT_FALSE(statusText().isEmpty());
}

TEST_F(ReviewActionsView, AFailedMergeOffersItsWaysForward)
{
    auto task = inReview("A-1");
    task.hand = HandRaise{};
    task.hand->reason = HandRaise::Reason::mergeFailed;
    task.hand->explanation = "main moved and the rebase hit a conflict in billing.ts";
    task.hand->options = {{"Send it back to fix", "", false}, {"Try the merge again", "", false, HandRaise::Option::Effect::retriesMerge}};
    useTasks({task});
    gate();
    EXPECT_EQ(gate().actionForm(), ReviewActionForm::mergeFailed);
    EXPECT_EQ(text(QStringLiteral("gate.mergeFailed.text")), "main moved and the rebase hit a conflict in billing.ts");
    EXPECT_EQ(statusText(), "Nothing merges it again until someone picks a way forward.");
    click(find(QStringLiteral("gate.retryMerge")));
    EXPECT_FALSE(taskNamed("A-1").hand);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::building);
    EXPECT_EQ(taskNamed("A-1").activity[1].text, "Answered: Try the merge again");
}

TEST_F(ReviewActionsView, LiveMergeReachesTheFactory)
{
    goLiveWith(reviewingSnapshot());
    gate("t1");
    ASSERT_TRUE(primary());
    EXPECT_EQ(primary()->text(), "Merge");
    click(primary());
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.merge","id":"t1"})"));
}

TEST_F(ReviewActionsView, LiveApprovalReachesTheFactoryAndShowsBusy)
{
    auto first = reviewingSnapshot();
    first.tasks[0].reviews.clear();
    goLiveWith(first);
    gate("t1");
    ASSERT_TRUE(primary());
    EXPECT_EQ(primary()->text(), "Approve changes");
    click(primary());
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.approveChanges","id":"t1"})"));
    settle();
    EXPECT_SOON(primary()->isBusy());
    EXPECT_EQ_SOON(primary()->shownTitle(), "Approving…");
    EXPECT_SOON(!find(QStringLiteral("gate.requestChanges"))->isEnabled());
}

TEST_F(ReviewActionsView, LiveFailedMergeSendsTheChosenWayForward)
{
    auto first = reviewingSnapshot();
    first.tasks[0].hand = Wire::Hand{};
    first.tasks[0].hand->reason = Wire::HandReason::mergeFailed;
    goLiveWith(first);
    gate("t1");
    ASSERT_EQ(gate().actionForm(), ReviewActionForm::mergeFailed);
    click(find(QStringLiteral("gate.sendBack")));
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.resolveHand","id":"t1","note":""})"));
}

TEST_F(ReviewActionsView, LiveHoldOnTheRepositoryStopsTheCountdownAndTheMerge)
{
    auto first = reviewingSnapshot();
    first.goals[0].repo = "acme/api";
    first.tasks[0].footprint = Wire::Footprint{};
    first.tasks[0].footprint->files = 1;
    first.tasks[0].footprint->lines = 10;
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count();
    first.tasks[0].mergeAt = static_cast<std::uint64_t>(wallMs + 8000);
    first.policy = LiveAdapter::wire(RiskPolicy{});
    first.mergeHolds = std::vector<Wire::MergeHold>{{"acme/api", "Incident #42", "mira", static_cast<std::uint64_t>(wallMs - 300'000)}};
    goLiveWith(first);
    gate("t1");
    EXPECT_EQ(text(QStringLiteral("gate.hold.text")), "Merges into acme/api are on hold — Incident #42 · mira, 5m ago");
    EXPECT_EQ(gate().actionForm(), ReviewActionForm::decision);
    EXPECT_FALSE(gate().countdownButton());
    EXPECT_FALSE(find(QStringLiteral("gate.status")));
    ASSERT_TRUE(primary());
    EXPECT_EQ(primary()->text(), "Merge");
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_EQ(primary()->toolTip(), "Merges into acme/api are on hold");
}

// The hold's age is true as time goes by, not only when the gate was made.
TEST_F(ReviewActionsView, TheHoldsAgeTicksOnWhileTheGateShows)
{
    clock.setWall(wallClock);
    auto first = reviewingSnapshot();
    first.goals[0].repo = "acme/api";
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count();
    first.mergeHolds = std::vector<Wire::MergeHold>{{"acme/api", "Incident #42", "mira", static_cast<std::uint64_t>(wallMs - 300'000)}};
    goLiveWith(first);
    gate("t1");
    EXPECT_EQ(text(QStringLiteral("gate.hold.text")), "Merges into acme/api are on hold — Incident #42 · mira, 5m ago");
    wallClock += std::chrono::minutes(10);
    clock.setWall(wallClock);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ_SOON(text(QStringLiteral("gate.hold.text")), "Merges into acme/api are on hold — Incident #42 · mira, 15m ago");
}

TEST_F(ReviewActionsView, AHoldPlacedWhileShownAppearsAndItsLiftingClearsIt)
{
    auto first = reviewingSnapshot();
    first.goals[0].repo = "acme/api";
    goLiveWith(first);
    gate("t1");
    EXPECT_FALSE(find(QStringLiteral("gate.hold")));
    reply(Wire::ServerToClientMergeHoldsUpdated{{{"acme/api", "Incident #42", "mira", 0}}},
        [&] { return state().operations().mergeHold(*state().taskSource().task("t1")).has_value(); });
    settle();
    EXPECT_SOON(shows(QStringLiteral("gate.hold")));
    EXPECT_SOON(!primary()->isEnabled());
    reply(Wire::ServerToClientMergeHoldsUpdated{{}}, [&] { return !state().operations().mergeHold(*state().taskSource().task("t1")).has_value(); });
    settle();
    EXPECT_SOON(!find(QStringLiteral("gate.hold")));
    EXPECT_SOON(primary()->isEnabled());
}

TEST(MergeGateSymbols, EverySymbolTheRulesNameIsInTheIconMap)
{
    for (const char* name : {"checkmark.circle.fill", "xmark.circle.fill", "circle.dashed", "exclamationmark.circle.fill",
                             "hand.raised", "exclamationmark.triangle", "arrow.triangle.2.circlepath", "hourglass", "hand.tap",
                             "bolt.shield", "bolt.fill", "lock", "checkmark", "arrow.triangle.merge", "arrow.uturn.backward",
                             "hand.raised.fill"})
        EXPECT_TRUE(Icons::find(name)) << name;
}

// Request review ------------------------------------------------------------------------------------

class RequestReviewFromGate : public MergeGateFixture {
protected:
    static ZezuzozTask reviewedOnce(std::string id)
    {
        auto task = inReview(std::move(id));
        task.autoReview = AutoReview{};
        task.autoReview->maxRounds = 3;
        task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::passed, 0, "now", std::nullopt, std::nullopt, std::nullopt}};
        return task;
    }

    RequestReviewSheet* openSheet()
    {
        click(find(QStringLiteral("gate.requestReview")));
        return gate().requestReviewSheet();
    }

    Wire::ServerToClientSnapshot reviewedSnapshot()
    {
        auto first = livetest::snapshot();
        first.tasks[0].state = Wire::TaskState::reviewing;
        first.tasks[0].autoReview = Wire::AutoReview{};
        first.tasks[0].autoReview->rounds = {Wire::ReviewRound{}};
        first.tasks[0].autoReview->rounds[0].verdict = Wire::ReviewVerdict::passed;
        return first;
    }
};

TEST_F(RequestReviewFromGate, DemoSendAddsARoundAndClosesTheSheet)
{
    useTasks({reviewedOnce("A-1")});
    RequestReviewSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->isWindow()) << "a sheet inside the window, over a backdrop";
    EXPECT_EQ(sheet->window(), gate().window());
    QTest::keyClicks(&sheet->field(), "error paths");
    QTest::keyClick(&sheet->field(), Qt::Key_Return);
    settle();
    EXPECT_SOON(!(gate().requestReviewSheet() && gate().requestReviewSheet()->isVisible()));
    EXPECT_EQ_SOON(taskNamed("A-1").autoReview->rounds.back().focus, "error paths");
    // The new round is under way: no second request until it ends.
    EXPECT_SOON(!shows(QStringLiteral("gate.requestReview")));
}

TEST_F(RequestReviewFromGate, LiveSendReachesTheFactoryTrimmed)
{
    goLiveWith(reviewedSnapshot());
    gate("t1");
    QPointer<RequestReviewSheet> sheet = openSheet();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(&sheet->field(), "  the migration  ");
    click(&sheet->sendButton());
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.requestReview","id":"t1","focus":"the migration"})"));
    EXPECT_FALSE(sheet && sheet->isVisible());
}

TEST_F(RequestReviewFromGate, AFactoryUpdateShowsTheForecastAndKeepsTheOpenSheet)
{
    auto first = reviewedSnapshot();
    goLiveWith(first);
    gate("t1");
    RequestReviewSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(&sheet->field(), "the retry loop");
    Wire::Task updated = first.tasks[0];
    updated.mergeForecast = Wire::MergeForecast{};
    updated.mergeForecast->conflicts = {"notes.md"};
    updated.mergeForecast->since = "t0";
    reply(Wire::ServerToClientTaskUpdated{updated}, [&] { return state().taskSource().task("t1")->mergeForecast.has_value(); });
    settle();
    EXPECT_SOON(gateRowTexts().contains("Merge: Conflicts in 1 file since t0 merged"));
    ASSERT_EQ(gate().requestReviewSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->focusText(), "the retry loop");
}

TEST_F(RequestReviewFromGate, OfflineTheTypedFocusStaysInTheOpenSheet)
{
    goLiveWith(reviewedSnapshot());
    gate("t1");
    RequestReviewSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    dropConnection();
    QTest::keyClicks(&sheet->field(), "check the retry loop");
    click(&sheet->sendButton());
    EXPECT_EQ(toastText(), "You're offline: not sent");
    ASSERT_TRUE(gate().requestReviewSheet());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->focusText(), "check the retry loop");
}

TEST_F(RequestReviewFromGate, CancelSendsNothingAndReopensEmpty)
{
    goLiveWith(reviewedSnapshot());
    gate("t1");
    RequestReviewSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(&sheet->field(), "typed then dropped");
    QTest::keyClick(sheet, Qt::Key_Escape);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gate().requestReviewSheet());
    EXPECT_TRUE(sentSinceLast().empty());
    RequestReviewSheet* again = openSheet();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->focusText(), "");
}

} // namespace
} // namespace gatetest
