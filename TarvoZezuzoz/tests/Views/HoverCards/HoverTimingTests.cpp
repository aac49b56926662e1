#include <TarvoZezuzoz/Views/HoverCards/HoverTiming.h>
#include <TarvoZezuzoz/tests/State/ManualClock.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const HoverTarget reference{"ATL-147", QRectF(10, 0, 40, 16)};
const HoverTarget sameTaskElsewhere{"ATL-147", QRectF(200, 32, 40, 16)};
const HoverTarget otherReference{"ATL-150", QRectF(80, 0, 40, 16)};

class HoverTimingTest : public ::testing::Test {
protected:
    // Moves the clock and lets the card react, as the widget's timer does when the moment comes.
    void wait(std::chrono::milliseconds span)
    {
        clock.advance(span);
        timing.settle();
    }

    ManualClock clock;
    HoverTiming timing{clock};
};

TEST_F(HoverTimingTest, TheCardOpensOnlyAfterThePointerRestsForTheShowDelay)
{
    timing.pointAt(reference);
    ASSERT_EQ(timing.due(), clock.monotonicNow() + HoverTiming::showDelay);
    wait(349ms);
    EXPECT_FALSE(timing.shown());
    wait(1ms);
    EXPECT_EQ(timing.shown(), reference);
    EXPECT_FALSE(timing.due());
}

TEST_F(HoverTimingTest, PassingOverAReferenceCancelsItsShow)
{
    timing.pointAt(reference);
    wait(200ms);
    timing.pointAt(std::nullopt);
    EXPECT_FALSE(timing.due());
    wait(1s);
    EXPECT_FALSE(timing.shown());
}

TEST_F(HoverTimingTest, MovingToAnotherTaskRestartsTheDelay)
{
    timing.pointAt(reference);
    wait(300ms);
    timing.pointAt(otherReference);
    wait(300ms);
    EXPECT_FALSE(timing.shown());
    wait(50ms);
    EXPECT_EQ(timing.shown(), otherReference);
}

TEST_F(HoverTimingTest, LeavingTextAndCardClosesTheCardAfterTheHideDelay)
{
    timing.pointAt(reference);
    wait(350ms);
    timing.pointAt(std::nullopt);
    wait(149ms);
    EXPECT_EQ(timing.shown(), reference);
    wait(1ms);
    EXPECT_FALSE(timing.shown());
}

TEST_F(HoverTimingTest, ReachingTheCardWithinTheHideDelayHoldsIt)
{
    timing.pointAt(reference);
    wait(350ms);
    timing.pointAt(std::nullopt);
    wait(100ms);
    timing.pointOnCard(true);
    wait(1s);
    EXPECT_EQ(timing.shown(), reference);

    // Off the card onto nothing: the card closes after the hide delay unless the pointer comes back.
    timing.pointOnCard(false);
    wait(100ms);
    timing.pointOnCard(true);
    wait(1s);
    EXPECT_EQ(timing.shown(), reference);
    timing.pointOnCard(false);
    wait(150ms);
    EXPECT_FALSE(timing.shown());
}

TEST_F(HoverTimingTest, ReachingTheCardTooLateFindsItClosed)
{
    timing.pointAt(reference);
    wait(350ms);
    timing.pointAt(std::nullopt);
    wait(150ms);
    timing.pointOnCard(true);
    EXPECT_FALSE(timing.shown());
}

TEST_F(HoverTimingTest, ReturningToTheSameTaskCancelsTheHideAndKeepsTheCardWhereItOpened)
{
    timing.pointAt(reference);
    wait(350ms);
    timing.pointAt(std::nullopt);
    wait(100ms);
    timing.pointAt(sameTaskElsewhere);
    EXPECT_FALSE(timing.due());
    wait(1s);
    EXPECT_EQ(timing.shown(), reference);
}

TEST_F(HoverTimingTest, ACardMovesToAnotherTaskAfterTheShowDelay)
{
    timing.pointAt(reference);
    wait(350ms);
    timing.pointAt(otherReference);
    wait(349ms);
    EXPECT_EQ(timing.shown(), reference);
    wait(1ms);
    EXPECT_EQ(timing.shown(), otherReference);
}

TEST_F(HoverTimingTest, ClickingTheCardClosesItAtOnce)
{
    timing.pointAt(reference);
    wait(350ms);
    timing.pointOnCard(true);
    timing.dismiss();
    EXPECT_FALSE(timing.shown());
}

TEST_F(HoverTimingTest, NothingPendingRunsOnceTheAnchorIsGoneAndItStartsAgainFromIdle)
{
    timing.pointAt(reference);
    timing.cancel();
    wait(1s);
    EXPECT_FALSE(timing.shown());
    EXPECT_FALSE(timing.due());

    timing.beginDemo(reference);
    wait(350ms);
    timing.cancel();
    EXPECT_FALSE(timing.shown());
    EXPECT_FALSE(timing.inDemo());
    timing.pointAt(reference);
    wait(350ms);
    EXPECT_EQ(timing.shown(), reference);
}

TEST_F(HoverTimingTest, ADemoHoverIgnoresThePointerUntilItEnds)
{
    timing.beginDemo(reference);
    timing.pointAt(std::nullopt);
    timing.pointOnCard(true);
    EXPECT_FALSE(timing.cardHovered());
    wait(350ms);
    EXPECT_EQ(timing.shown(), reference);
    wait(1s);
    EXPECT_EQ(timing.shown(), reference);

    timing.endDemo();
    EXPECT_FALSE(timing.inDemo());
    wait(149ms);
    EXPECT_EQ(timing.shown(), reference);
    wait(1ms);
    EXPECT_FALSE(timing.shown());
}

TEST_F(HoverTimingTest, EndingADemoThatIsNotInForceChangesNothing)
{
    timing.pointAt(reference);
    wait(350ms);
    timing.endDemo();
    EXPECT_FALSE(timing.due());
    EXPECT_EQ(timing.shown(), reference);
}

} // namespace
