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

// The demo's word is a first name, compared lower-cased: it opens every card whose first name it is,
// never by login or by the whole display name.
TEST(PersonDemoNaming, TheFirstNameInAnyCaseNamesAPerson)
{
    const Agent linnea{"Linnea Dorvan", {}, true, "ldorvan", false};
    const Agent oskar{"Oskar Vik", {}, true, "oskarv", false};
    const Agent noLogin{"Linnea Berg", {}, true, std::nullopt, false};
    struct Row {
        std::optional<std::string_view> word;
        bool dorvan;
        bool vik;
        bool berg;
    };
    for (const Row row : {Row{"Linnea", true, false, true}, Row{"linnea", true, false, true}, Row{"LINNEA", true, false, true},
             Row{"oskar", false, true, false}, Row{"Oskar", false, true, false}, Row{"oskarv", false, false, false},
             Row{"ldorvan", false, false, false}, Row{"Linnea Dorvan", false, false, false}, Row{"", false, false, false},
             Row{std::nullopt, false, false, false}}) {
        const std::string shown(row.word.value_or("(none)"));
        EXPECT_EQ(demoNamesPerson(row.word, linnea), row.dorvan) << shown;
        EXPECT_EQ(demoNamesPerson(row.word, oskar), row.vik) << shown;
        EXPECT_EQ(demoNamesPerson(row.word, noLogin), row.berg) << shown;
    }
}

} // namespace
