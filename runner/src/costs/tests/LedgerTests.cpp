#include "costs/Ledger.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

const wire::Uuid kOne = *wire::Uuid::parse("6f1c2a9e-4b7d-4e0a-9a51-3c2d8e7f1b20");
const wire::Uuid kTwo = *wire::Uuid::parse("0a6e3a1c-2222-4c1d-8f00-5d9b1e2f3a44");

Wire::SessionCost cost(wire::Uuid session, std::optional<double> usd, std::uint64_t in, std::uint64_t out,
                       std::optional<std::string> model = std::nullopt, std::uint64_t at = 1) {
    Wire::SessionCost r;
    r.session = session.text();
    r.agent = "claude";
    r.costUsd = usd;
    r.inputTokens = in;
    r.outputTokens = out;
    r.model = std::move(model);
    r.observedAt = at;
    return r;
}

class LedgerTest : public ::testing::Test {
protected:
    boost::asio::io_context io;
    costs::Ledger ledger{io.get_executor()};
};

TEST_F(LedgerTest, FiguresNeverGoDownWithinAConversationAndTheModelStays) {
    ledger.keep(cost(kOne, 0.5, 100, 10, "opus"));
    auto later = cost(kOne, 0.6, 120, 10);
    later.durationMs = 900;
    ledger.keep(later);
    const auto got = *ledger.latest(kOne);
    EXPECT_EQ(got.costUsd, 0.6);
    EXPECT_EQ(got.inputTokens, 120u);
    EXPECT_EQ(got.model, "opus");
    EXPECT_EQ(got.durationMs, 900u);
}

TEST_F(LedgerTest, AClearedConversationStartsANewSegmentThatAddsToTheTotals) {
    ledger.keep(cost(kOne, 1.25, 1000, 200, "opus"));
    ledger.keep(cost(kOne, 0.10, 50, 5));
    auto got = *ledger.latest(kOne);
    EXPECT_DOUBLE_EQ(*got.costUsd, 1.35);
    EXPECT_EQ(got.inputTokens, 1050u);
    EXPECT_EQ(got.outputTokens, 205u);
    EXPECT_EQ(got.model, "opus");
    ledger.keep(cost(kOne, 0.20, 80, 9, "sonnet"));
    got = *ledger.latest(kOne);
    EXPECT_DOUBLE_EQ(*got.costUsd, 1.45);
    EXPECT_EQ(got.inputTokens, 1080u);
    EXPECT_EQ(got.model, "sonnet");
}

TEST_F(LedgerTest, AReadingWithOnlyACostStartsNoSegment) {
    ledger.keep(cost(kOne, 1.0, 1000, 200));
    ledger.keep(cost(kOne, 1.1, 0, 0));
    const auto got = *ledger.latest(kOne);
    EXPECT_EQ(got.inputTokens, 1000u);
    EXPECT_EQ(got.costUsd, 1.1);
}

TEST_F(LedgerTest, CostsCompareToATenThousandthOfADollar) {
    EXPECT_FALSE(costs::differs(cost(kOne, 0.12344, 1, 1), cost(kOne, 0.12341, 1, 1)));
    EXPECT_TRUE(costs::differs(cost(kOne, 0.12345, 1, 1), cost(kOne, 0.12344, 1, 1)));
    EXPECT_TRUE(costs::differs(cost(kOne, std::nullopt, 1, 1), cost(kOne, 0.0, 1, 1)));
    EXPECT_TRUE(costs::differs(cost(kOne, 0.1, 1, 1, "a"), cost(kOne, 0.1, 1, 1)));
    auto timed = cost(kOne, 0.1, 1, 1);
    timed.durationMs = 5;
    timed.observedAt = 99;
    EXPECT_FALSE(costs::differs(timed, cost(kOne, 0.1, 1, 1)));
}

TEST_F(LedgerTest, ChangesGoOutAtMostEveryThirtySecondsAndEverythingAfterAHello) {
    const std::set<wire::Uuid> live{kOne, kTwo};
    ledger.keep(cost(kOne, 0.1, 10, 1));
    EXPECT_EQ(ledger.due(live, false, 100'000).size(), 1u);
    EXPECT_TRUE(ledger.due(live, false, 101'000).empty());
    ledger.keep(cost(kOne, 0.2, 20, 1));
    EXPECT_TRUE(ledger.due(live, false, 110'000).empty());
    EXPECT_TRUE(ledger.due(live, false, 129'999).empty());
    EXPECT_EQ(ledger.due(live, false, 130'000).size(), 1u);
    ledger.keep(cost(kTwo, 0.3, 5, 1));
    EXPECT_EQ(ledger.due(live, false, 131'000).size(), 1u);
    EXPECT_EQ(ledger.due(live, true, 132'000).size(), 2u);
}

TEST_F(LedgerTest, GoneSessionsAreForgottenAndAnEndingSessionGivesItsLastTotalsOnce) {
    ledger.keep(cost(kOne, 0.1, 10, 1));
    ledger.keep(cost(kTwo, 0.2, 20, 2));
    ledger.set_rollout(kTwo, "/tmp/rollout.jsonl");
    EXPECT_EQ(ledger.due({kOne}, false, 1).size(), 1u);
    EXPECT_FALSE(ledger.latest(kTwo));
    EXPECT_FALSE(ledger.rollout(kTwo));
    EXPECT_EQ(ledger.take(kOne)->inputTokens, 10u);
    EXPECT_FALSE(ledger.take(kOne));
}

}  // namespace
