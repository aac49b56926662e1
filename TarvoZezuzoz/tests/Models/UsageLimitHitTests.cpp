// Which usage limit a machine has reached, and how it reads.

#include <TarvoZezuzoz/Models/UsageLimitHit.h>
#include <TarvoZezuzoz/tests/Models/LocalMachinesTesting.h>

#include <gtest/gtest.h>

namespace usagelimithittest {
namespace {

using namespace localmachinestest;

Machine limitedBy(std::vector<UsageLimit> limits)
{
    return with(machine("mini", mine(), 2, 1), [&](Machine& m) { m.limits = std::move(limits); });
}

TEST(UsageLimitHit, TheFirstReachedLimitReadsAsItsWindowAndShares)
{
    struct Row {
        const char* name;
        std::vector<UsageLimit> limits;
        std::vector<UsageAccount> accounts;
        std::optional<std::string> text;
    };
    const std::vector<Row> rows{
        {"NoLimits", {}, {account("a", 0.99, 0.99)}, std::nullopt},
        {"SessionPastItsLimitCutsThePercents", {{"a", 0.8, std::nullopt}}, {account("a", 0.856, 0.1)},
         "Claude Code session at 85% (limit 80%) · resets 11:41 PM"},
        {"AtTheLimitIsReached", {{"a", 0.8, std::nullopt}}, {account("a", 0.8, 0.1)},
         "Claude Code session at 80% (limit 80%) · resets 11:41 PM"},
        {"BelowTheLimitIsNot", {{"a", 0.8, 0.8}}, {account("a", 0.79, 0.79)}, std::nullopt},
        {"WeekWhenTheSessionIsUnder", {{"a", 0.8, 0.7}}, {account("a", 0.5, 0.7)}, "Claude Code week at 70% (limit 70%) · resets Wed 9:00 AM"},
        {"AWeekLimitWithoutASessionWindow", {{"a", 0.5, 0.5}}, {account("a", -1, 0.6)},
         "Claude Code week at 60% (limit 50%) · resets Wed 9:00 AM"},
        {"ASessionLimitWithoutASessionWindowIsNeverReached", {{"a", 0.1, std::nullopt}}, {account("a", -1, 0.9)}, std::nullopt},
        {"CodexAccountsSaySo", {{"c", 0.5, std::nullopt}}, {account("c", 0.5, 0, UsageProduct::codex)},
         "Codex session at 50% (limit 50%) · resets 11:41 PM"},
        {"AnUnknownAccountIsPassedOver", {{"gone", 0.1, 0.1}, {"a", 0.5, std::nullopt}}, {account("a", 0.6, 0)},
         "Claude Code session at 60% (limit 50%) · resets 11:41 PM"},
        {"LimitsAnswerInTheirOrder", {{"c", std::nullopt, 0.2}, {"a", 0.1, std::nullopt}},
         {account("a", 0.9, 0), account("c", 0, 0.3, UsageProduct::codex)}, "Codex week at 30% (limit 20%) · resets Wed 9:00 AM"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UsageLimitHit::firstReached(limitedBy(row.limits), row.accounts), row.text) << row.name;
}

TEST(UsageLimitHit, WholePercentsCutTowardZeroWithoutLosingAPointToRounding)
{
    const std::vector<std::pair<double, int>> rows{{0, 0}, {0.856, 85}, {0.29, 29}, {0.57, 57}, {0.999, 99}, {1, 100}, {0.005, 0}};
    for (const auto& [fraction, percent] : rows)
        EXPECT_EQ(UsageLimitHit::wholePercent(fraction), percent) << fraction;
}

TEST(UsageLimitHit, OfTheSeedsOnlyTheTeammatesDesktopIsPastALimit)
{
    const auto& seeds = ZezuzozData::seedMachines();
    ASSERT_EQ(seeds.size(), 4u);
    EXPECT_EQ(UsageLimitHit::firstReached(seeds[0], ZezuzozData::usageAccounts()), std::nullopt);
    EXPECT_EQ(UsageLimitHit::firstReached(seeds[1], ZezuzozData::usageAccounts()), std::nullopt);
    EXPECT_EQ(UsageLimitHit::firstReached(seeds[2], ZezuzozData::usageAccounts()),
              "Claude Code session at 78% (limit 75%) · resets 11:41 PM");
    EXPECT_EQ(UsageLimitHit::firstReached(seeds[3], ZezuzozData::usageAccounts()), std::nullopt);
}

} // namespace
} // namespace usagelimithittest
