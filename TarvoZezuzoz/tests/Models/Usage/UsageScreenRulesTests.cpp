#include <TarvoZezuzoz/Models/Usage/UsageScreenRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace usagescreenrulestests {

using namespace UsageScreenRules;

UsageWindow window(double used, double elapsed, std::optional<std::string> runsOut = std::nullopt)
{
    UsageWindow made;
    made.label = "Current session";
    made.span = "5h";
    made.used = used;
    made.elapsed = elapsed;
    made.runsOutAt = std::move(runsOut);
    return made;
}

TEST(UsageScreenRules, MeterColours)
{
    struct Case {
        UsageWindow window;
        UsageProduct product;
        Meter meter;
    };
    const Case cases[] = {
        {window(0.9, 0.1), UsageProduct::codex, Meter::cancelled},
        {window(1.2, 0.5), UsageProduct::claudeCode, Meter::cancelled},
        {window(0.75, 0.9), UsageProduct::claudeCode, Meter::awaitingApproval},
        {window(0.3, 0.25, "3 PM"), UsageProduct::claudeCode, Meter::awaitingApproval},
        {window(0.3, 0.25), UsageProduct::claudeCode, Meter::claude},
        {window(0, 0), UsageProduct::codex, Meter::accent},
        {window(0.5, 0), UsageProduct::codex, Meter::accent},
    };
    for (const Case& row : cases)
        EXPECT_EQ(meter(row.window, row.product), row.meter) << row.window.used;
    EXPECT_FALSE(strongPercent(window(0.3, 0.25, "3 PM")));
    EXPECT_TRUE(strongPercent(window(0.75, 0)));
}

TEST(UsageScreenRules, MeterGeometryAndPace)
{
    EXPECT_EQ(meterFill(0, 200), 0);
    EXPECT_EQ(meterFill(0.004, 200), 7);
    EXPECT_EQ(meterFill(0.5, 200), 100);
    EXPECT_EQ(meterFill(1.2, 200), 200);
    EXPECT_FALSE(pace(window(0, 0.5)).has_value());
    EXPECT_EQ(pace(window(0.5, 0)), 0.0);
    EXPECT_EQ(pace(window(0.5, 1.3)), 1.0);
}

TEST(UsageScreenRules, CardTexts)
{
    EXPECT_EQ(machinesText({"mbp-14"}), "on mbp-14");
    EXPECT_EQ(machinesText({}), "on 0 machines");
    EXPECT_EQ(machinesText({"a", "b", "c"}), "on 3 machines");
    EXPECT_EQ(machinesTooltip({"a", "b"}), "a, b");
    UsageAccount account = ZezuzozData::usageAccounts().front();
    account.windows.push_back(window(1.2, 0.5));
    account.windows.push_back(window(0, 0.5));
    const UsageAccount after = refreshed(account);
    EXPECT_EQ(after.updated, "just now");
    EXPECT_DOUBLE_EQ(after.windows[0].used, 0.35);
    EXPECT_DOUBLE_EQ(after.windows[3].used, 1.0);
    EXPECT_DOUBLE_EQ(after.windows[4].used, 0.0);
}

TEST(UsageScreenRules, ForecastOfTheSampleAccounts)
{
    const auto banner = forecast(ZezuzozData::usageAccounts());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->strong + banner->rest,
              "Oskar's Max account runs out Tue 3 PM at this pace, before it resets Wed 9:00 AM. Tarvo-4 will move to your Personal account when it does.");
}

TEST(UsageScreenRules, ForecastTargets)
{
    std::vector<UsageAccount> accounts = ZezuzozData::usageAccounts();
    accounts[0].agents.clear();
    accounts[1].agents.clear();
    const auto banner = forecast(accounts);
    ASSERT_TRUE(banner);
    EXPECT_NE(banner->rest.find(". " " will move to another account when it does."), std::string::npos) << banner->rest;
    accounts = ZezuzozData::usageAccounts();
    accounts[0].accountName.reset();
    EXPECT_NE(forecast(accounts)->rest.find("your other account"), std::string::npos);
    for (UsageAccount& account : accounts)
        for (UsageWindow& each : account.windows)
            each.runsOutAt.reset();
    EXPECT_FALSE(forecast(accounts).has_value());
}

TEST(UsageScreenRules, AgentTimeRows)
{
    const std::pair<double, std::string_view> amounts[] = {
        {0, "0m"}, {1000, "1m"}, {59.4 * 60000, "59m"}, {59.6 * 60000, "60m"}, {60 * 60000, "1.0h"}, {150 * 60000, "2.5h"}};
    for (const auto& [ms, text] : amounts)
        EXPECT_EQ(agentTime(ms), text) << ms;
    std::vector<GoalTime> goals;
    for (int index = 0; index < 8; ++index)
        goals.push_back({"g" + std::to_string(index), "Goal " + std::to_string(index), 60000.0 * (index + 1), {"A-1", "A-2", "A-3", "A-4", "A-5"}});
    const auto rows = goalTimeRows(goals);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_DOUBLE_EQ(rows[5].share, 6.0 / 36.0);
    EXPECT_EQ(rows[0].tasks, "A-1, A-2, A-3");
    EXPECT_DOUBLE_EQ(goalScale(rows), 6.0 / 36.0);
    const auto idle = goalTimeRows({{"g", "Idle", 0, {}}});
    EXPECT_EQ(idle[0].share, 0);
    EXPECT_EQ(idle[0].tasks, "");
    EXPECT_EQ(goalScale(idle), 0.01);
    EXPECT_EQ(sampleGoalRows().size(), 5u);
}

} // namespace usagescreenrulestests
