// The tests' wait for deferred work: it lets the event loop run the work, however many turns later,
// and a condition that never holds fails by its own text.

#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(Soon, WaitsForWorkQueuedSeveralTurnsAhead)
{
    int turns = 0;
    // Each turn queues the next, as a coalesced refresh that queues its own follow-up does.
    std::function<void()> turn = [&] {
        if (++turns < 20)
            QTimer::singleShot(0, turn);
    };
    QTimer::singleShot(0, turn);
    EXPECT_SOON(turns == 20);
}

TEST(Soon, WaitsForATimer)
{
    bool fired = false;
    QTimer::singleShot(80ms, [&] { fired = true; });
    ASSERT_SOON(fired);
    EXPECT_TRUE(fired);
}

TEST(Soon, TakesAConditionWithABracedListsCommas)
{
    QStringList names;
    QTimer::singleShot(0, [&] { names = {"a", "b"}; });
    EXPECT_SOON(names == QStringList{"a", "b"});
}

TEST(Soon, AConditionThatNeverHoldsFailsByItsText)
{
    const auto never = [] { return false; };
    const testing::AssertionResult result = tarvotest::heldSoon("", "", "gate.hold shown", never, 50ms);
    EXPECT_FALSE(result);
    EXPECT_STREQ(result.message(), "Still false after 50 ms of processing events: gate.hold shown");
}

TEST(Soon, WaitsForTwoValuesToMeet)
{
    QString status = QStringLiteral("Approving…");
    QTimer::singleShot(30ms, [&] { status = QStringLiteral("Approved"); });
    EXPECT_EQ_SOON(status, QStringLiteral("Approved"));
}

TEST(Soon, ComparesACountWithALiteral)
{
    std::vector<int> rows;
    QTimer::singleShot(0, [&] { rows = {1, 2}; });
    EXPECT_EQ_SOON(rows.size(), 2);
}

TEST(Soon, ValuesThatNeverMeetFailWithBothAsTheyLastWere)
{
    const int shown = 2;
    const testing::AssertionResult result =
        tarvotest::equalSoon("", "", "", "", "shown", "wanted", [&] { return shown; }, [] { return 3; }, 50ms);
    EXPECT_FALSE(result);
    EXPECT_STREQ(result.message(), "Still unequal after 50 ms of processing events: shown is 2, wanted is 3");
}

} // namespace
