#include <TarvoZezuzoz/tests/Views/TaskParts/MergeGateFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

namespace gatetest {
namespace {

using Kind = InFlight::Kind;

class CountdownButton : public MergeGateFixture {
protected:
    std::unique_ptr<CountdownMergeButton> button(std::chrono::milliseconds ahead,
                                                 std::optional<std::chrono::milliseconds> startedBefore = std::nullopt)
    {
        const auto now = clock.wallNow();
        std::optional<Clock::Wall::time_point> from;
        if (startedBefore)
            from = now - *startedBefore;
        auto made = std::make_unique<CountdownMergeButton>(clock, 42, now + ahead, from);
        made->resize(300, 80);
        made->show();
        return made;
    }

    static QString holdLabel(const CountdownMergeButton& countdown) { return countdown.bar().accessibleName(); }
};

TEST_F(CountdownButton, CountsDownOneMillisecondAfterEachWholeSecondThenMerges)
{
    const auto countdown = button(7400ms);
    EXPECT_EQ(countdown->shownSeconds(), 8);
    EXPECT_EQ(countdown->bar().text(), "Merging #42 in 8s");
    EXPECT_EQ(holdLabel(*countdown), "Merging #42 in 8 seconds");
    // 7 from 6.999 s before the merge: 0.401 s from now.
    clock.advance(400ms);
    EXPECT_EQ(countdown->shownSeconds(), 8);
    clock.advance(1ms);
    EXPECT_EQ(countdown->shownSeconds(), 7);
    for (int expected = 6; expected >= 1; --expected) {
        clock.advance(999ms);
        EXPECT_EQ(countdown->shownSeconds(), expected + 1);
        clock.advance(1ms);
        EXPECT_EQ(countdown->shownSeconds(), expected);
        EXPECT_EQ(countdown->bar().text(), QStringLiteral("Merging #42 in %1s").arg(expected));
    }
    // Now 0.999 s before the merge; the count holds through the merge time and the merging look
    // starts 1 ms after it.
    clock.advance(999ms);
    EXPECT_EQ(countdown->shownSeconds(), 1);
    EXPECT_FALSE(countdown->showsMerging());
    clock.advance(1ms);
    EXPECT_TRUE(countdown->showsMerging());
    auto* merging = countdown->findChild<PrimaryButton*>(QStringLiteral("countdown.merging"));
    ASSERT_TRUE(merging);
    EXPECT_TRUE(merging->isBusy());
    EXPECT_FALSE(merging->acceptsClicks());
    EXPECT_EQ(merging->shownTitle(), "Merging #42…");
    EXPECT_EQ(merging->accessibleName(), "Merging #42…");
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(CountdownButton, FadesInUnlessMotionIsReduced)
{
    Motion::shared().setReduced(false);
    const auto fading = button(8000ms);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(fading->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_LT(effect->opacity(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fading->graphicsEffect() == nullptr; }, 5000));

    Motion::shared().setReduced(true);
    const auto still = button(8000ms);
    Motion::shared().setReduced(false);
    EXPECT_FALSE(still->graphicsEffect());
}

TEST_F(CountdownButton, APassedMergeTimeShowsMergingAtOnce)
{
    const auto countdown = button(-2000ms);
    EXPECT_TRUE(countdown->showsMerging());
    EXPECT_FALSE(countdown->shownSeconds());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(CountdownButton, TheBarStartsAtTheShareOfTimeLeft)
{
    EXPECT_NEAR(button(5000ms)->bar().filledFraction(), 0.5, 0.05);
    EXPECT_NEAR(button(5000ms, 15000ms)->bar().filledFraction(), 0.25, 0.05);
    EXPECT_NEAR(button(30000ms)->bar().filledFraction(), 1.0, 0.05);
}

TEST_F(CountdownButton, TheBarMovesOnlyWhileShownAndWhileMotionIsWanted)
{
    Motion::shared().setReduced(false);
    const auto countdown = button(8000ms);
    const CountdownBar& bar = countdown->bar();
    EXPECT_TRUE(bar.animating()) << "on screen";
    countdown->hide();
    EXPECT_FALSE(bar.animating()) << "a hidden bar costs nothing";
    Motion::shared().setReduced(true);
    countdown->show();
    EXPECT_FALSE(bar.animating()) << "reduced motion steps with the seconds";
    const double before = bar.filledFraction();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.filledFraction() < before; }, 5000)) << "the fill still follows the time";
    Motion::shared().setReduced(false);
    EXPECT_TRUE(bar.animating());
}

TEST_F(CountdownButton, HoldingFadesTheButtonsAndIgnoresTheirClicks)
{
    const auto countdown = button(8000ms);
    int holds = 0;
    int merges = 0;
    QObject::connect(countdown.get(), &CountdownMergeButton::hold, [&] { ++holds; });
    QObject::connect(countdown.get(), &CountdownMergeButton::mergeNow, [&] { ++merges; });
    auto* hold = countdown->findChild<SecondaryButton*>(QStringLiteral("countdown.hold"));
    auto* mergeNow = countdown->findChild<SecondaryButton*>(QStringLiteral("countdown.mergeNow"));
    ASSERT_TRUE(hold && mergeNow);
    click(hold);
    click(mergeNow);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(merges, 1);
    countdown->setHolding(true);
    click(hold);
    click(mergeNow);
    hold->click();
    mergeNow->click();
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(merges, 1);
    EXPECT_FALSE(hold->isEnabled());
    EXPECT_FALSE(mergeNow->isEnabled());
    EXPECT_EQ(hold->form(), SecondaryButton::Form::decision);
    clock.advance(1001ms);
    EXPECT_EQ(countdown->shownSeconds(), 7);
}

// Through the merge area ------------------------------------------------------------------------------

TEST_F(CountdownButton, DemoCountdownShowsInTheGateAndMergesWhenItEnds)
{
    auto task = mergeable("A-1");
    useTasks({task});
    state().operations().sweepForAutoMerge();
    gate();
    ASSERT_EQ(gate().actionForm(), ReviewActionForm::countdown);
    ASSERT_TRUE(gate().countdownButton());
    EXPECT_EQ(gate().countdownButton()->shownSeconds(), 10);
    EXPECT_EQ(statusText(), "Auto-merging in 10s — Hold to merge it yourself.");
    clock.advance(1000ms);
    EXPECT_EQ(statusText(), "Auto-merging in 10s — Hold to merge it yourself.");
    clock.advance(1ms);
    EXPECT_EQ(statusText(), "Auto-merging in 9s — Hold to merge it yourself.");
    EXPECT_EQ(gate().countdownButton()->shownSeconds(), 9);
    clock.advance(8999ms);
    settle();
    EXPECT_EQ_SOON(taskNamed("A-1").state, TaskState::merged);
}

TEST_F(CountdownButton, DemoHoldStopsTheCountdown)
{
    useTasks({mergeable("A-1")});
    state().operations().sweepForAutoMerge();
    gate();
    ASSERT_TRUE(gate().countdownButton());
    click(gate().countdownButton()->findChild<SecondaryButton*>(QStringLiteral("countdown.hold")));
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
    EXPECT_EQ(toastText(), "Held the auto-merge on A-1; merge it when you're ready");
    settle();
    EXPECT_SOON(gate().actionForm() != ReviewActionForm::countdown);
    EXPECT_SOON(!gate().countdownButton());
    clock.advance(20s);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::reviewing);
}

TEST_F(CountdownButton, DemoMergeNowMergesAtOnce)
{
    useTasks({mergeable("A-1")});
    state().operations().sweepForAutoMerge();
    gate();
    ASSERT_TRUE(gate().countdownButton());
    click(gate().countdownButton()->findChild<SecondaryButton*>(QStringLiteral("countdown.mergeNow")));
    EXPECT_EQ(taskNamed("A-1").state, TaskState::merged);
}

class LiveCountdown : public CountdownButton {
protected:
    // t1 in review, signed off, low risk, counting down to a merge 8 s ahead.
    void goLiveCountingDown()
    {
        auto first = livetest::snapshot();
        auto& task = first.tasks[0];
        task.state = Wire::TaskState::reviewing;
        task.reviews = {"tester"};
        task.footprint = Wire::Footprint{};
        task.footprint->files = 1;
        task.footprint->lines = 10;
        const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count();
        task.mergeAt = static_cast<std::uint64_t>(wallMs + 8000);
        first.policy = LiveAdapter::wire(RiskPolicy{});
        goLiveWith(first);
        gate("t1");
    }
};

TEST_F(LiveCountdown, HoldReachesTheFactoryAndMarksTheButtons)
{
    goLiveCountingDown();
    ASSERT_EQ(gate().actionForm(), ReviewActionForm::countdown);
    click(gate().countdownButton()->findChild<SecondaryButton*>(QStringLiteral("countdown.hold")));
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.holdMerge","id":"t1"})"));
    EXPECT_TRUE(state().isInFlight("t1", Kind::holdMerge));
    settle();
    ASSERT_SOON(gate().countdownButton());
    EXPECT_SOON(gate().countdownButton()->holding());
}

TEST_F(LiveCountdown, MergeNowReachesTheFactory)
{
    goLiveCountingDown();
    ASSERT_EQ(gate().actionForm(), ReviewActionForm::countdown);
    click(gate().countdownButton()->findChild<SecondaryButton*>(QStringLiteral("countdown.mergeNow")));
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.merge","id":"t1"})"));
}

// The hold notice -------------------------------------------------------------------------------

struct HoldAgeRow {
    const char* name;
    std::chrono::seconds age;
    const char* ending;
};

class HoldNoticeAge : public MergeGateFixture, public ::testing::WithParamInterface<HoldAgeRow> {};

TEST_P(HoldNoticeAge, EndsWithTheCutAge)
{
    const auto now = clock.wallNow();
    const auto at = std::chrono::duration_cast<std::chrono::milliseconds>((now - GetParam().age).time_since_epoch()).count();
    const MergeHoldNotice notice(Wire::MergeHold{"acme/api", "Incident #42", "Mira", static_cast<std::uint64_t>(at)}, state());
    EXPECT_EQ(notice.text(), QStringLiteral("Merges into acme/api are on hold — Incident #42 · Mira, ") + GetParam().ending);
}

INSTANTIATE_TEST_SUITE_P(MergeGate, HoldNoticeAge,
                         ::testing::Values(HoldAgeRow{"ThirtySeconds", 30s, "just now"}, HoldAgeRow{"FiveMinutes", 300s, "5m ago"},
                                           HoldAgeRow{"HoursAreCut", 2h + 50min, "2h ago"}, HoldAgeRow{"Days", 50h, "2d ago"},
                                           HoldAgeRow{"InTheFuture", -90s, "just now"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace gatetest
