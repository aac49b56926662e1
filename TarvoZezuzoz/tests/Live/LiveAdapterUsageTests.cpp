#include "LiveAdapterTesting.h"

#include <TarvoZezuzoz/Models/Palette.h>

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace LiveAdapterTesting;
using LiveAdapterTesting::PrintTo;

// Noon of the local day of the shared test moment, so that "today" holds in every time zone.
const QDateTime localNoon(
    QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(nowMs)).toLocalTime().date(), QTime(12, 0), Qt::LocalTime);
const LiveAdapter::TimePoint noon{std::chrono::milliseconds(localNoon.toMSecsSinceEpoch())};

// Its short time format is the 24-hour clock without seconds.
QLocale britishEnglish()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

std::uint64_t afterNoon(std::int64_t seconds)
{
    return static_cast<std::uint64_t>(localNoon.toMSecsSinceEpoch() + seconds * 1000);
}

Wire::UsageReading reading(std::string label, double usedPercent, std::optional<std::uint32_t> windowMinutes,
    std::optional<std::int64_t> resetInSeconds, std::optional<std::string> name = std::nullopt)
{
    std::optional<std::uint64_t> resetsAt;
    if (resetInSeconds)
        resetsAt = afterNoon(*resetInSeconds);
    return Wire::UsageReading{std::move(label), usedPercent, windowMinutes, resetsAt, std::move(name)};
}

struct WindowRow {
    const char* label;
    Wire::UsageReading reading;
    UsageWindow expected;
};

class LiveAdapterWindow : public testing::TestWithParam<WindowRow> {};

TEST_P(LiveAdapterWindow, TextsShareAndForecast)
{
    const UsageWindow window = LiveAdapter::window(GetParam().reading, noon, britishEnglish());
    const UsageWindow& expected = GetParam().expected;
    EXPECT_EQ(window.label, expected.label);
    EXPECT_EQ(window.span, expected.span);
    EXPECT_DOUBLE_EQ(window.used, expected.used);
    EXPECT_EQ(window.resetsIn, expected.resetsIn);
    EXPECT_EQ(window.resetsAt, expected.resetsAt);
    EXPECT_NEAR(window.elapsed, expected.elapsed, 1e-9);
    EXPECT_EQ(window.runsOutAt, expected.runsOutAt);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterWindow,
    testing::Values(WindowRow{"sessionWithForecast", reading("5h", 30, std::nullopt, 4 * 3600),
                        UsageWindow{"Current session", "5h", 0.3, "4h 0m", "16:00", 0.2, "14:20"}},
        WindowRow{"sessionNameIgnored", reading("5h", 10, std::nullopt, 4 * 3600, "Sonnet"),
            UsageWindow{"Current session", "5h", 0.1, "4h 0m", "16:00", 0.2, std::nullopt}},
        WindowRow{"weeklyByLabel", reading("7d:opus", 0, std::nullopt, std::nullopt, "Opus"),
            UsageWindow{"This week · Opus", "7d", 0, "0m", "", 1, std::nullopt}},
        WindowRow{"weeklyByLength", reading("weekly", 50, 10080, 42 * 60),
            UsageWindow{"This week", "7d", 0.5, "42m", "12:42", 1 - 42.0 / 10080, std::nullopt}},
        WindowRow{"spend", reading("spend", 80, std::nullopt, 600),
            UsageWindow{"Spend", "spend", 0.8, "10m", "12:10", 0, std::nullopt}},
        WindowRow{"spendWithLength", reading("spend", 80, 60, 30 * 60),
            UsageWindow{"Spend", "spend", 0.8, "30m", "12:30", 0.5, "12:07"}},
        WindowRow{
            "hourByLength", reading("x", 0, 60, std::nullopt), UsageWindow{"1h", "1h", 0, "0m", "", 1, std::nullopt}},
        WindowRow{"ninetyMinutesWithName", reading("x", 0, 90, std::nullopt, "Opus"),
            UsageWindow{"90m · Opus", "90m", 0, "0m", "", 1, std::nullopt}},
        WindowRow{"unknownLabelHasNoLength", reading("1d:foo", 40, std::nullopt, 3600, "Foo"),
            UsageWindow{"1d · Foo", "1d", 0.4, "1h 0m", "13:00", 0, std::nullopt}},
        WindowRow{"leadingColonSkipped", reading(":x", 0, std::nullopt, std::nullopt),
            UsageWindow{"x", "x", 0, "0m", "", 0, std::nullopt}},
        WindowRow{"exactlyFivePercentNoForecast", reading("5h", 50, std::nullopt, 17100),
            UsageWindow{"Current session", "5h", 0.5, "4h 45m", "16:45", 0.05, std::nullopt}},
        WindowRow{"resetPassed", reading("5h", 120, std::nullopt, -60),
            UsageWindow{"Current session", "5h", 1.2, "0m", "11:59", 1, "11:10"}},
        WindowRow{"fullyUsedIsNoFasterThanTime", reading("5h", 100, std::nullopt, -60),
            UsageWindow{"Current session", "5h", 1, "0m", "11:59", 1, std::nullopt}}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterWindow, ResetOnAnotherDayNamesTheWeekday)
{
    const auto reset = localNoon.addSecs(2 * 86400 + 5 * 3600 + 30 * 60);
    const UsageWindow window
        = LiveAdapter::window(reading("7d", 10, std::nullopt, 2 * 86400 + 5 * 3600 + 30 * 60), noon, britishEnglish());
    EXPECT_EQ(window.resetsIn, "2d 5h");
    EXPECT_EQ(window.resetsAt,
        britishEnglish().dayName(reset.date().dayOfWeek(), QLocale::ShortFormat).toStdString() + " 17:30");
}

TEST(LiveAdapterWindow, ResetTimeFollowsTheLocale)
{
    const UsageWindow window = LiveAdapter::window(
        reading("5h", 10, std::nullopt, 4 * 3600), noon, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(window.resetsAt.starts_with("4:00")) << window.resetsAt;
    EXPECT_NE(window.resetsAt.find("PM"), std::string::npos) << window.resetsAt;
}

TEST(LiveAdapterWindow, ExtremeReadingsStayFinite)
{
    const UsageWindow huge
        = LiveAdapter::window(Wire::UsageReading{"x", 1e300, std::numeric_limits<std::uint32_t>::max(),
                                  std::numeric_limits<std::uint64_t>::max(), {}},
            noon, britishEnglish());
    EXPECT_GE(huge.elapsed, 0);
    EXPECT_LE(huge.elapsed, 1);
    EXPECT_FALSE(huge.resetsAt.empty());
}

struct SpanRow {
    std::uint32_t minutes;
    const char* span;
};

class LiveAdapterWindowSpan : public testing::TestWithParam<SpanRow> {};

TEST_P(LiveAdapterWindowSpan, DaysHoursOrMinutes)
{
    EXPECT_EQ(LiveAdapter::windowSpan(GetParam().minutes), GetParam().span);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterWindowSpan,
    testing::Values(SpanRow{1440, "1d"}, SpanRow{10080, "7d"}, SpanRow{0, "0d"}, SpanRow{300, "5h"}, SpanRow{60, "1h"},
        SpanRow{90, "90m"}, SpanRow{1, "1m"}),
    [](const auto& row) { return std::to_string(row.param.minutes); });

Wire::AgentUsage usage(
    std::string agent, std::optional<std::string> accountID, std::uint64_t observedAt, std::string label = "5h")
{
    Wire::AgentUsage reading;
    reading.agent = std::move(agent);
    reading.observedAt = observedAt;
    reading.source = "statusline";
    reading.windows = {Wire::UsageReading{std::move(label), 10, std::nullopt, std::nullopt, std::nullopt}};
    if (accountID)
        reading.account = Wire::UsageAccountRef{std::move(accountID), std::nullopt};
    return reading;
}

Wire::Machine usageMachine(std::string id, std::string name, std::string owner, std::vector<Wire::AgentUsage> readings)
{
    Wire::Machine machine;
    machine.id = std::move(id);
    machine.name = std::move(name);
    machine.owner = std::move(owner);
    machine.usage = std::move(readings);
    return machine;
}

std::vector<std::string> ids(const std::vector<UsageAccount>& accounts)
{
    std::vector<std::string> result;
    for (const auto& account : accounts)
        result.push_back(account.id);
    return result;
}

TEST(LiveAdapterUsageAccounts, SharedAccountFoldsIntoOneWithTheNewestReading)
{
    const std::vector machines{usageMachine("m1", "Studio", "linnea", {usage("claude", "A", secondsAgo(600), "5h")}),
        usageMachine("m2", "Laptop", "oskar", {usage("claude", "A", secondsAgo(60), "7d")})};
    const auto accounts = LiveAdapter::usageAccounts(machines, members(), {}, now, britishEnglish());
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].id, "claude-A");
    EXPECT_EQ(accounts[0].machines, (std::vector<std::string>{"Studio", "Laptop"}));
    EXPECT_EQ(accounts[0].windows.at(0).span, "7d");
    EXPECT_EQ(accounts[0].updated, "1m");
    EXPECT_EQ(accounts[0].updatedFrom, "Laptop");
    EXPECT_EQ(accounts[0].owner->name, "oskar");
}

TEST(LiveAdapterUsageAccounts, EqualTimesKeepTheFirstReading)
{
    const std::vector machines{usageMachine("m1", "Studio", "linnea", {usage("claude", "A", nowMs, "5h")}),
        usageMachine("m2", "Laptop", "oskar", {usage("claude", "A", nowMs, "7d")})};
    const auto accounts = LiveAdapter::usageAccounts(machines, members(), {}, now, britishEnglish());
    EXPECT_EQ(accounts.at(0).updatedFrom, "Studio");
    EXPECT_EQ(accounts.at(0).owner->name, "Linnea Dorvan");
    EXPECT_EQ(accounts.at(0).windows.at(0).span, "5h");
}

TEST(LiveAdapterUsageAccounts, NoAccountIdKeysByMachineAndSortsByProductThenId)
{
    auto nameless = usage("claude", std::nullopt, nowMs);
    nameless.account = Wire::UsageAccountRef{std::nullopt, "work"};
    const std::vector machines{
        usageMachine("m1", "Studio", "linnea", {usage("codex", std::nullopt, nowMs), usage("claude", "z", nowMs)}),
        usageMachine("m2", "Laptop", "oskar", {usage("codex", std::nullopt, nowMs), usage("claude", "b", nowMs), nameless}),
        usageMachine("m3", "Mini", "ada", {usage("codex", "a", nowMs), usage("claude", "a", nowMs)})};
    const auto accounts = LiveAdapter::usageAccounts(machines, members(), {}, now, britishEnglish());
    EXPECT_EQ(ids(accounts),
        (std::vector<std::string>{"claude-a", "claude-b", "claude-m2", "claude-z", "codex-a", "codex-m1", "codex-m2"}));
    EXPECT_EQ(accounts[2].accountName, "work");
    EXPECT_EQ(accounts[4].product, UsageProduct::codex);
    EXPECT_EQ(accounts[0].product, UsageProduct::claudeCode);
}

TEST(LiveAdapterUsageAccounts, PlanSourceCreditsAndEmptyMachines)
{
    auto codex = usage("codex", "c", nowMs);
    codex.source = "api";
    codex.plan = "pro";
    codex.resetCredits = 2;
    codex.windows.clear();
    const std::vector machines{
        usageMachine("m0", "Idle", "linnea", {}), usageMachine("m1", "Studio", "linnea", {codex, usage("claude", "a", nowMs)})};
    const auto accounts = LiveAdapter::usageAccounts(machines, members(), {}, now, britishEnglish());
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].plan, "plan");
    EXPECT_EQ(accounts[0].source, "From the status line of Claude Code sessions.");
    EXPECT_EQ(accounts[0].freeResets, std::nullopt);
    EXPECT_EQ(accounts[1].plan, "pro");
    EXPECT_EQ(accounts[1].source, "From Codex's own usage reports.");
    EXPECT_EQ(accounts[1].freeResets, 2);
    EXPECT_TRUE(accounts[1].windows.empty());
}

ZezuzozTask workingTask(std::string id, std::string role, std::string agent, std::string machineID)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.worker = ZezuzozTask::Worker{std::move(role), std::move(agent), std::move(machineID), "s"};
    return task;
}

TEST(LiveAdapterUsageAccounts, AgentsAreTheTasksWorkingOnTheAccount)
{
    const std::vector machines{usageMachine("m1", "Studio", "linnea", {usage("claude", "A", nowMs)}),
        usageMachine("m2", "Laptop", "oskar", {usage("claude", "A", nowMs)})};
    const std::vector tasks{workingTask("t42", "builder", "claude", "m2"), workingTask("t43", "builder", "codex", "m1"),
        workingTask("t44", "planner", "claude", "m9"), workingTask("t45", "reviewer", "claude", "m1"),
        workingTask("t46", "scout", "claude", "m1"), ZezuzozTask{}};
    const auto accounts = LiveAdapter::usageAccounts(machines, members(), tasks, now, britishEnglish());
    const auto& agents = accounts.at(0).agents;
    ASSERT_EQ(agents.size(), 3u);
    EXPECT_EQ(agents[0].name, "t42 builder");
    EXPECT_EQ(agents[0].color, Palette::building);
    EXPECT_FALSE(agents[0].isHuman);
    EXPECT_EQ(agents[0].github, std::nullopt);
    EXPECT_EQ(agents[1].name, "t45 reviewer");
    EXPECT_EQ(agents[1].color, Palette::reviewing);
    EXPECT_EQ(agents[2].name, "t46 scout");
    EXPECT_EQ(agents[2].color, Palette::textMuted);
}

} // namespace
