#include <TarvoZezuzoz/Views/HoverCards/PersonHoverTiming.h>
#include <TarvoZezuzoz/tests/State/ManualClock.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class PersonHoverTimingTest : public ::testing::Test {
protected:
    void wait(std::chrono::milliseconds span)
    {
        clock.advance(span);
        timing.settle();
    }

    ManualClock clock;
    PersonHoverTiming timing{clock};
};

TEST_F(PersonHoverTimingTest, RestingOnAPersonOpensTheCardAfterTheOpenDelay)
{
    timing.enter();
    wait(449ms);
    EXPECT_FALSE(timing.shown());
    wait(1ms);
    EXPECT_TRUE(timing.shown());
}

TEST_F(PersonHoverTimingTest, LeavingClosesAtOnceAndAShortRestOpensNothing)
{
    timing.enter();
    wait(200ms);
    timing.leave();
    wait(1s);
    EXPECT_FALSE(timing.shown());

    timing.enter();
    wait(450ms);
    ASSERT_TRUE(timing.shown());
    timing.leave();
    EXPECT_FALSE(timing.shown());
}

TEST_F(PersonHoverTimingTest, AnEarlierEntrysWaitOpensTheCardOfALaterEntry)
{
    timing.enter();
    wait(300ms);
    timing.leave();
    timing.enter();
    wait(150ms);
    EXPECT_TRUE(timing.shown());
    EXPECT_TRUE(timing.due());
}

TEST_F(PersonHoverTimingTest, ACardClosedFromOutsideStaysClosedUntilANewEntry)
{
    timing.enter();
    wait(450ms);
    timing.close();
    wait(1s);
    EXPECT_FALSE(timing.shown());
    EXPECT_TRUE(timing.hovering());

    timing.leave();
    timing.enter();
    wait(450ms);
    EXPECT_TRUE(timing.shown());
}

TEST_F(PersonHoverTimingTest, TheDemoOpensAndClosesWithoutThePointer)
{
    timing.demo(true);
    EXPECT_TRUE(timing.shown());
    EXPECT_FALSE(timing.hovering());
    timing.demo(false);
    EXPECT_FALSE(timing.shown());
}

TEST(PersonDemoNaming, OnlyTheLoginNamesAPerson)
{
    const Agent linnea{"Linnea Dorvan", {}, true, "ldorvan", false};
    const Agent otherLinnea{"Linnea Sund", {}, true, "lsund", false};
    const Agent noLogin{"Linnea Berg", {}, true, std::nullopt, false};
    struct Row {
        std::optional<std::string_view> word;
        bool dorvan;
        bool sund;
        bool berg;
    };
    for (const Row row : {Row{"ldorvan", true, false, false}, Row{"LDorvan", true, false, false},
             Row{"lsund", false, true, false}, Row{"Linnea", false, false, false}, Row{"linnea", false, false, false},
             Row{"Linnea Dorvan", false, false, false}, Row{"", false, false, false},
             Row{std::nullopt, false, false, false}}) {
        const std::string shown(row.word.value_or("(none)"));
        EXPECT_EQ(demoNamesPerson(row.word, linnea), row.dorvan) << shown;
        EXPECT_EQ(demoNamesPerson(row.word, otherLinnea), row.sund) << shown;
        EXPECT_EQ(demoNamesPerson(row.word, noLogin), row.berg) << shown;
    }
}

} // namespace
