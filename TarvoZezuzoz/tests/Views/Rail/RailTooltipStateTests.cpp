// When a rail item's tip shows, on a clock the test moves: the rest before it shows, leaving, a
// quick return that an earlier wait answers, and the demo naming an item.

#include <TarvoZezuzoz/Views/Rail/RailTooltipState.h>
#include <TarvoZezuzoz/tests/State/ManualClock.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

struct Change {
    bool shown;
    std::chrono::milliseconds animation;
    friend bool operator==(const Change&, const Change&) = default;
};

class RailTooltipStateTest : public ::testing::Test {
protected:
    RailTooltipStateTest()
    {
        QObject::connect(&tip, &RailTooltipState::shownChanged, &tip,
                         [this](bool shown, std::chrono::milliseconds animation) { changes.push_back({shown, animation}); });
    }

    ManualClock clock;
    RailTooltipState tip{clock, QStringLiteral("Needs a hand")};
    std::vector<Change> changes;
};

TEST_F(RailTooltipStateTest, ShowsAfterTheRestAndHidesOnLeaving)
{
    tip.pointerEntered();
    clock.advance(179ms);
    EXPECT_FALSE(tip.shown());
    EXPECT_TRUE(tip.hovering());
    clock.advance(1ms);
    EXPECT_TRUE(tip.shown());
    tip.pointerLeft();
    EXPECT_FALSE(tip.shown());
    EXPECT_FALSE(tip.hovering());
    EXPECT_EQ(changes, (std::vector<Change>{{true, 120ms}, {false, 80ms}}));
}

TEST_F(RailTooltipStateTest, APointerSweepingPastShowsNothing)
{
    tip.pointerEntered();
    clock.advance(100ms);
    tip.pointerLeft();
    clock.advance(500ms);
    EXPECT_FALSE(tip.shown());
    EXPECT_TRUE(changes.empty());
}

TEST_F(RailTooltipStateTest, AQuickReturnIsAnsweredByTheFirstWait)
{
    tip.pointerEntered();
    clock.advance(100ms);
    tip.pointerLeft();
    clock.advance(50ms);
    tip.pointerEntered();
    // The first entry's wait ends 30 ms into the second hover.
    clock.advance(30ms);
    EXPECT_TRUE(tip.shown());
    clock.advance(200ms);
    EXPECT_EQ(changes, (std::vector<Change>{{true, 120ms}}));
}

TEST_F(RailTooltipStateTest, TheDemoShowsTheNamedItemAtOnceAndHidesTheOthers)
{
    struct Row {
        const char* name;
        std::optional<QString> title;
        bool shown;
    };
    const Row rows[] = {
        {"this item in capitals", QStringLiteral("NEEDS A HAND"), true},
        {"another item", QStringLiteral("Inbox"), false},
        {"this item in small letters", QStringLiteral("needs a hand"), true},
        {"no title", std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tip.demoNamed(row.title);
        EXPECT_EQ(tip.shown(), row.shown);
        EXPECT_FALSE(tip.hovering());
    }
    for (const Change& change : changes)
        EXPECT_EQ(change.animation, 0ms);
}

TEST_F(RailTooltipStateTest, HeldClosedUntilAnEarlierWaitEnds)
{
    tip.pointerEntered();
    tip.demoNamed(QStringLiteral("Inbox"));
    EXPECT_FALSE(tip.shown());
    EXPECT_TRUE(tip.hovering());
    clock.advance(180ms);
    EXPECT_TRUE(tip.shown());
}

TEST_F(RailTooltipStateTest, AWaitOutlivingItsTipDoesNothing)
{
    {
        RailTooltipState shortLived(clock, QStringLiteral("Inbox"));
        shortLived.pointerEntered();
    }
    clock.advance(1s);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

} // namespace
