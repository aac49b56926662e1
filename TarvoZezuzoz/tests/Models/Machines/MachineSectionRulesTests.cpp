// The rules of a live machine's card: byte counts, the meters and their warnings for readings that
// are fine, out of range, not numbers or missing, who may open a session and why not, which agents
// may be signed in from the card, and what the new-session menu offers.

#include <TarvoZezuzoz/Models/Machines/MachineSectionRules.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace machinecardrulestest {

using namespace MachineSectionRules;

constexpr std::uint64_t gib = 1ull << 30;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
const std::string unknown(unknownReading);

Wire::Member memberOf(std::string login, std::string role = "member")
{
    Wire::Member me;
    me.login = std::move(login);
    me.role = std::move(role);
    return me;
}

Wire::Machine machineOwnedBy(std::string owner)
{
    Wire::Machine machine;
    machine.id = "m1";
    machine.name = "studio";
    machine.owner = std::move(owner);
    machine.online = true;
    return machine;
}

Wire::LiveSession sessionShared(std::optional<std::vector<Wire::SessionShare>> shares, std::string cwd = "/home/ann/work")
{
    Wire::LiveSession live;
    live.session.id = "s1";
    live.session.agent = "claude";
    live.session.cwd = std::move(cwd);
    live.shares = std::move(shares);
    return live;
}

TEST(MachineSectionRules, BytesInBinaryGigabytes)
{
    const std::vector<std::pair<std::uint64_t, std::string>> rows{
        {0, "0.0 GiB"},
        {gib, "1.0 GiB"},
        {gib / 2, "0.5 GiB"},
        {100 * gib, "100 GiB"},
        {100 * gib - 1, "100.0 GiB"},
        {static_cast<std::uint64_t>(150.9 * double(gib)), "150 GiB"},
        {std::numeric_limits<std::uint64_t>::max(), "17179869184 GiB"},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(bytes(value), text) << value;
}

TEST(MachineSectionRules, CpuMeterRoundsClampsAndShowsNonNumbersAsUnknown)
{
    struct Row {
        double cpu;
        std::string detail;
        double fraction;
        bool warns;
    };
    const std::vector<Row> rows{
        {0, "0%", 0, false},
        {84.5, "85%", 0.845, false},
        {85, "85%", 0.85, false},
        {85.6, "86%", 0.856, true},
        {100, "100%", 1, true},
        {250, "100%", 1, true},
        {-3, "0%", 0, false},
        {infinity, "100%", 1, true},
        {-infinity, "0%", 0, false},
        {nan, unknown, 0, false},
    };
    for (const auto& row : rows) {
        const Meter meter = cpuMeter(row.cpu);
        EXPECT_EQ(meter.title, "CPU");
        EXPECT_EQ(meter.detail, row.detail) << row.cpu;
        EXPECT_DOUBLE_EQ(meter.fraction, row.fraction) << row.cpu;
        EXPECT_EQ(meter.warns, row.warns) << row.cpu;
        EXPECT_EQ(meter.tooltip, std::nullopt);
    }
}

TEST(MachineSectionRules, MemoryMeterShowsItsShareAndAMissingTotalAsUnknown)
{
    struct Row {
        std::uint64_t used;
        std::uint64_t total;
        Meter meter;
    };
    const std::vector<Row> rows{
        {8 * gib, 16 * gib, {"Memory", 0.5, "50%", false, "8.0 GiB of 16.0 GiB used"}},
        {14 * gib, 16 * gib, {"Memory", 0.875, "88%", true, "14.0 GiB of 16.0 GiB used"}},
        {20 * gib, 16 * gib, {"Memory", 1, "100%", true, "20.0 GiB of 16.0 GiB used"}},
        {0, 0, {"Memory", 0, unknown, false, std::nullopt}},
        {gib, 0, {"Memory", 0, unknown, false, std::nullopt}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(memoryMeter(row.used, row.total), row.meter) << row.used << " of " << row.total;
}

TEST(MachineSectionRules, DiskMeterNeverWrapsWhenMoreIsUsedThanThereIs)
{
    struct Row {
        std::uint64_t used;
        std::uint64_t total;
        Meter meter;
    };
    const std::vector<Row> rows{
        {200 * gib, 500 * gib, {"Disk", 0.4, "300 GiB free", false, std::nullopt}},
        {490 * gib, 500 * gib, {"Disk", 0.98, "10.0 GiB free", true, std::nullopt}},
        {500 * gib, 500 * gib, {"Disk", 1, "0.0 GiB free", true, std::nullopt}},
        {600 * gib, 500 * gib, {"Disk", 1, "0.0 GiB free", true, std::nullopt}},
        {5 * gib, 0, {"Disk", 0, unknown, false, std::nullopt}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(diskMeter(row.used, row.total), row.meter) << row.used << " of " << row.total;
}

TEST(MachineSectionRules, BatteryMeterTruncatesWarnsWhenLowAndMarksCharging)
{
    const std::string charging(chargingMark);
    struct Row {
        Wire::Battery battery;
        std::string detail;
        double fraction;
        bool warns;
    };
    const std::vector<Row> rows{
        {{19.9, false}, "19%", 0.199, true},
        {{20, false}, "20%", 0.2, false},
        {{80, true}, "80%" + charging, 0.8, false},
        {{100, false}, "100%", 1, false},
        {{140, false}, "100%", 1, false},
        {{-5, false}, "0%", 0, true},
        {{nan, false}, unknown, 0, false},
        {{nan, true}, unknown + charging, 0, false},
    };
    for (const auto& row : rows) {
        const Meter meter = batteryMeter(row.battery);
        EXPECT_EQ(meter.title, "Battery");
        EXPECT_EQ(meter.detail, row.detail) << row.battery.percent;
        EXPECT_DOUBLE_EQ(meter.fraction, row.fraction) << row.battery.percent;
        EXPECT_EQ(meter.warns, row.warns) << row.battery.percent;
    }
    EXPECT_EQ(charging, " \u26A1\uFE0E");
}

TEST(MachineSectionRules, MetersInOrderWithTheBatteryOnlyWhenThereIsOne)
{
    Wire::Health health;
    health.cpu = 12;
    health.memUsed = gib;
    health.memTotal = 4 * gib;
    health.diskUsed = gib;
    health.diskTotal = 2 * gib;
    const auto titles = [](const std::vector<Meter>& row) {
        std::vector<std::string> list;
        for (const auto& meter : row)
            list.push_back(meter.title);
        return list;
    };
    EXPECT_EQ(titles(meters(health)), (std::vector<std::string>{"CPU", "Memory", "Disk"}));
    health.battery = Wire::Battery{50, false};
    EXPECT_EQ(titles(meters(health)), (std::vector<std::string>{"CPU", "Memory", "Disk", "Battery"}));
}

TEST(MachineSectionRules, WhoMayOpenASessionAndTheShareThatLetsThem)
{
    const Wire::SessionShare watching{"bob", false, "ann", 0};
    const Wire::SessionShare typing{"cat", true, "ann", 0};
    const std::vector<Wire::SessionShare> shares{watching, typing, Wire::SessionShare{"ann", true, "ann", 0}};
    struct Row {
        std::optional<Wire::Member> me;
        std::optional<std::vector<Wire::SessionShare>> shares;
        SessionAccess access;
    };
    const std::vector<Row> rows{
        {memberOf("ann"), shares, {std::nullopt, true}},
        {memberOf("bob"), shares, {watching, true}},
        {memberOf("cat"), shares, {typing, true}},
        {memberOf("dan"), shares, {std::nullopt, false}},
        {memberOf("dan", "admin"), shares, {std::nullopt, true}},
        {memberOf("bob"), std::nullopt, {std::nullopt, false}},
        {memberOf("bob"), std::vector<Wire::SessionShare>{}, {std::nullopt, false}},
        {std::nullopt, shares, {std::nullopt, false}},
        {memberOf(""), std::vector<Wire::SessionShare>{Wire::SessionShare{"", true, "ann", 0}}, {std::nullopt, false}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(sessionAccess(row.me, machineOwnedBy("ann"), sessionShared(row.shares)), row.access)
            << (row.me ? row.me->login : "nobody");
}

TEST(MachineSectionRules, SessionTooltips)
{
    const auto machine = machineOwnedBy("ann");
    const auto live = sessionShared(std::nullopt, "/home/ann/work/site");
    const std::string ask = "Only ann or an admin can open it; ask ann to share it with you.";
    const std::vector<std::tuple<SessionAccess, bool, std::optional<std::string>>> rows{
        {{std::nullopt, true}, true, "~/work/site"},
        {{std::nullopt, true}, false, std::nullopt},
        {{std::nullopt, false}, true, ask},
        {{std::nullopt, false}, false, ask},
    };
    for (const auto& [access, taskFound, tooltip] : rows)
        EXPECT_EQ(sessionTooltip(access, machine, live, taskFound, "/home/ann"), tooltip);
    EXPECT_EQ(sessionTooltip({std::nullopt, true}, machine, sessionShared(std::nullopt, "/home/ann"), true, "/home/ann"), "~");
}

TEST(MachineSectionRules, EmptySessionLines)
{
    EXPECT_EQ(noSessionsText(true), "No sessions running.");
    EXPECT_EQ(noSessionsText(false), "Sessions on this machine show up when it's back.");
}

TEST(MachineSectionRules, OnlyTheOwnerSignsInCodexAndOnlyWhileNoSignInIsHeld)
{
    const Wire::AgentInstall codex{"codex", "0.4", false};
    const Wire::AgentInstall codexIn{"codex", "0.4", true};
    const Wire::AgentInstall claude{"claude", std::nullopt, false};
    struct Row {
        std::optional<Wire::Member> me;
        Wire::AgentInstall agent;
        bool held;
        bool canSignIn;
        std::string tooltip;
    };
    const std::vector<Row> rows{
        {memberOf("ann"), codex, false, true, "Sign Codex in on this machine with a one-time code"},
        {memberOf("ann"), codex, true, false, "Codex isn't signed in on this machine"},
        {memberOf("ann"), codexIn, false, false, "Codex is signed in"},
        {memberOf("ann"), claude, false, false, "Claude Code isn't signed in on this machine"},
        {memberOf("bob", "admin"), codex, false, false, "Codex isn't signed in on this machine"},
        {std::nullopt, codex, false, false, "Codex isn't signed in on this machine"},
    };
    for (const auto& row : rows) {
        const bool may = canSignIn(row.me, machineOwnedBy("ann"), row.agent, row.held);
        EXPECT_EQ(may, row.canSignIn) << row.agent.name;
        const std::string title = row.agent.name == "codex" ? "Codex" : "Claude Code";
        EXPECT_EQ(agentPillTooltip(row.agent, title, may), row.tooltip) << row.agent.name;
    }
}

TEST(MachineSectionRules, NewSessionMenuOffersTheShellFirstThenEveryReportedAgent)
{
    auto machine = machineOwnedBy("ann");
    EXPECT_EQ(newSessionAgents(machine), (std::vector<std::string>{"shell"}));
    machine.health = Wire::Health{};
    machine.health->agents = {{"claude", "1.0", true}, {"codex", std::nullopt, false}};
    EXPECT_EQ(newSessionAgents(machine), (std::vector<std::string>{"shell", "claude", "codex"}));
}

} // namespace machinecardrulestest
