#include <TarvoZezuzoz/Models/Machines/LocalMachineCardRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace localmachinecardrules {

using namespace LocalMachineCardRules;

Machine machineIn(Machine::Status status)
{
    return Machine{.id = "box", .model = "Mac Studio", .owner = ZezuzozData::oskar(), .status = status, .capacity = 3, .teamSlots = 1};
}

struct StatusCase {
    const char* name;
    Machine::Status status;
    StatusChip chip;
    bool awake;
};

TEST(LocalMachineCardRules, StatusChipAndWhetherTheMachineIsAwake)
{
    using Tint = StatusChip::Tint;
    const std::vector<StatusCase> cases{
        {"online", Machine::Online{}, {"Online", Tint::merged}, true},
        {"on battery", Machine::OnBattery{}, {"On battery", Tint::awaitingApproval}, true},
        {"asleep", Machine::Sleeping{}, {"Asleep", Tint::textFaint}, false},
        {"offline", Machine::Offline{"7m"}, {"Offline · 7m", Tint::cancelled}, false},
    };
    for (const StatusCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Machine machine = machineIn(row.status);
        EXPECT_EQ(statusChip(machine), row.chip);
        EXPECT_EQ(isAwake(machine), row.awake);
    }
}

struct OwnerControlsCase {
    const char* name;
    Machine::Status status;
    bool paused;
    bool mine;
    bool pauseMenu;
    bool resume;
};

TEST(LocalMachineCardRules, OnlyTheOwnerOfAnAwakeMachineGetsThePauseMenuAndResume)
{
    const std::vector<OwnerControlsCase> cases{
        {"mine, online", Machine::Online{}, false, true, true, false},
        {"mine, online, paused", Machine::Online{}, true, true, true, true},
        {"mine, on battery, paused", Machine::OnBattery{}, true, true, true, true},
        {"mine, asleep, paused", Machine::Sleeping{}, true, true, false, false},
        {"mine, offline, paused", Machine::Offline{"now"}, true, true, false, false},
        {"theirs, online, paused", Machine::Online{}, true, false, false, false},
    };
    for (const OwnerControlsCase& row : cases) {
        SCOPED_TRACE(row.name);
        Machine machine = machineIn(row.status);
        if (row.paused)
            machine.pause = Machine::Pause{};
        EXPECT_EQ(showsPauseMenu(machine, row.mine), row.pauseMenu);
        EXPECT_EQ(showsResume(machine, row.mine), row.resume);
    }
}

TEST(LocalMachineCardRules, TextsAreBuiltFromTheirPieces)
{
    Machine machine = machineIn(Machine::Online{});
    EXPECT_EQ(ownerText(machine, true), "Yours · Mac Studio");
    EXPECT_EQ(ownerText(machine, false), "Oskar's · Mac Studio");
    EXPECT_EQ(pausedText({"1:15 AM", false}), "Not taking new work until 1:15 AM. Running sessions finish their tasks here.");
    EXPECT_EQ(pausedText({std::nullopt, true}),
              "Not taking new work until you resume. Teammates' sessions were handed off; yours finish here.");
    machine.limitScope = UsageLimit::Scope::team;
    EXPECT_EQ(limitNotice(machine, "5h window at 80%", true), "At its usage limit: 5h window at 80%. Only your own tasks start.");
    EXPECT_EQ(limitNotice(machine, "5h window at 80%", false), "At its usage limit: 5h window at 80%. Only Oskar's own tasks start.");
    machine.limitScope = UsageLimit::Scope::all;
    EXPECT_EQ(limitNotice(machine, "week at 90%", true), "At its usage limit: week at 90%. Not starting new work.");
    EXPECT_EQ(lockLine(machine), "1 of 3 slots shared with the team. Only Oskar can change that.");
    EXPECT_EQ(demoLinkText(machine), "Simulate going offline (demo)");
    EXPECT_EQ(demoLinkText(machineIn(Machine::Sleeping{})), "Simulate going offline (demo)");
    EXPECT_EQ(demoLinkText(machineIn(Machine::Offline{"now"})), "Bring back online (demo)");
    EXPECT_EQ(kindSymbol(Machine::Kind::laptop), "laptopcomputer");
    EXPECT_EQ(kindSymbol(Machine::Kind::desktop), "macstudio");
    EXPECT_EQ(kindSymbol(Machine::Kind::mini), "macmini");
}

struct LoadCase {
    const char* name;
    double load;
    double cap;
    bool heavy;
    std::string notice;
};

TEST(LocalMachineCardRules, HeavyLoadAtOrAboveTheCapWithTruncatedPercents)
{
    const std::vector<LoadCase> cases{
        {"exactly at the cap", 0.85, 0.85, true, "Under heavy load (85%, limit 85%). Not picking up team work."},
        {"both truncate", 0.857, 0.85, true, "Under heavy load (85%, limit 85%). Not picking up team work."},
        {"below", 0.64, 0.85, false, "Under heavy load (64%, limit 85%). Not picking up team work."},
    };
    for (const LoadCase& row : cases) {
        SCOPED_TRACE(row.name);
        Machine machine = machineIn(Machine::Online{});
        machine.load = row.load;
        machine.loadCap = row.cap;
        EXPECT_EQ(heavyLoad(machine), row.heavy);
        EXPECT_EQ(heavyLoadNotice(machine), row.notice);
    }
    EXPECT_EQ(percent(0.999), 99);
    EXPECT_EQ(percent(0.29), 29) << "0.29 × 100 is just under 29 in binary";
    EXPECT_EQ(percent(0.57), 57);
    EXPECT_EQ(percent(-0.005), 0);
    EXPECT_EQ(percent(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(percent(std::numeric_limits<double>::infinity()), 0);
}

UsageAccount account(std::string id, std::vector<UsageWindow> windows)
{
    UsageAccount result;
    result.id = std::move(id);
    result.windows = std::move(windows);
    return result;
}

UsageWindow window(std::string label, std::string span, double used)
{
    UsageWindow result;
    result.label = std::move(label);
    result.span = std::move(span);
    result.used = used;
    return result;
}

struct MeterCase {
    const char* name;
    std::vector<UsageLimit> limits;
    std::vector<Meter> meters;
};

TEST(LocalMachineCardRules, MetersFollowTheLimitsWhoseAccountReportsTheWindow)
{
    const std::vector<UsageAccount> accounts{
        account("both", {window("Current session", "5h", 0.34), window("This week", "7d", 0.41)}),
        account("weekOnly", {window("This week", "7d", 0.08)}),
    };
    const Meter load{"Load", 0.5, 0.85};
    const std::vector<MeterCase> cases{
        {"no limits: the load alone", {}, {load}},
        {"both caps", {{"both", 0.8, 0.9}}, {load, {"5h", 0.34, 0.8}, {"Week", 0.41, 0.9}}},
        {"a weekly cap only", {{"both", std::nullopt, 0.9}}, {load, {"Week", 0.41, 0.9}}},
        {"an account without a session window", {{"weekOnly", 0.8, 0.9}}, {load, {"Week", 0.08, 0.9}}},
        {"an unknown account shows nothing", {{"gone", 0.8, 0.9}}, {load}},
        {"limits in order", {{"weekOnly", std::nullopt, 0.5}, {"both", 0.7, std::nullopt}}, {load, {"Week", 0.08, 0.5}, {"5h", 0.34, 0.7}}},
    };
    for (const MeterCase& row : cases) {
        SCOPED_TRACE(row.name);
        Machine machine = machineIn(Machine::Online{});
        machine.load = 0.5;
        machine.limits = row.limits;
        EXPECT_EQ(meters(machine, accounts), row.meters);
    }
}

TEST(LocalMachineCardRules, MeterFiguresAndHelp)
{
    EXPECT_EQ(meterValue({"Load", 0.857, 0.85}), "85%");
    EXPECT_EQ(meterCap({"Load", 0.857, 0.85}), "/ 85");
    EXPECT_EQ(meterHelp({"Load", 0.64, 0.85}), "Load: 64% now. Stops taking team work at 85%.");
    EXPECT_EQ(meterHelp({"Week", 0.41, 0.9}), "Week: 41% now. Stops taking work at 90%.");
}

struct StepperCase {
    const char* name;
    int capacity;
    int teamSlots;
    std::string detail;
    bool down;
    std::optional<std::string> upRefusal;
    std::vector<Session::Kind> running = {};
};

// The team gets no slot that the owner's own or lent sessions fill, and the faint "+" says why.
TEST(LocalMachineCardRules, StepperStaysWithinTheFreeSlots)
{
    using Kind = Session::Kind;
    const std::vector<StepperCase> cases{
        {"none shared", 3, 0, "0 of 3 slots · 3 just for you", false, std::nullopt},
        {"some shared", 3, 1, "1 of 3 slots · 2 just for you", true, std::nullopt},
        {"all shared", 3, 3, "3 of 3 slots · 0 just for you", true, "Every slot is shared with the team"},
        {"no slots", 0, 0, "0 of 0 slots · 0 just for you", false, "This machine has no slots"},
        {"the rest run own work", 3, 1, "1 of 3 slots · 2 just for you", true, "The other slots are running your own sessions",
         {Kind::personal, Kind::lent}},
        {"one own session leaves room", 3, 1, "1 of 3 slots · 2 just for you", true, std::nullopt, {Kind::personal, Kind::team}},
    };
    for (const StepperCase& row : cases) {
        SCOPED_TRACE(row.name);
        Machine machine = machineIn(Machine::Online{});
        machine.capacity = row.capacity;
        machine.teamSlots = row.teamSlots;
        for (const Session::Kind kind : row.running)
            machine.sessions.push_back(Session{.taskID = "T-" + std::to_string(machine.sessions.size()), .kind = kind});
        EXPECT_EQ(sharingDetail(machine), row.detail);
        EXPECT_EQ(canStepDown(machine), row.down);
        EXPECT_EQ(stepUpRefusal(machine), row.upRefusal);
        EXPECT_EQ(canStepUp(machine), !row.upRefusal);
    }
}

TEST(LocalMachineCardRules, LendingWarnsOnlyWhileOnBattery)
{
    const std::string plain = "Team work can borrow your free slots, and gives them back when it finishes.";
    Machine battery = machineIn(Machine::OnBattery{});
    battery.lendIdle = true;
    EXPECT_EQ(lendExplanation(battery), (LendExplanation{"Paused while on battery", true}));
    battery.lendIdle = false;
    EXPECT_EQ(lendExplanation(battery), (LendExplanation{plain, false}));
    Machine online = machineIn(Machine::Online{});
    online.lendIdle = true;
    EXPECT_EQ(lendExplanation(online), (LendExplanation{plain, false}));
}

} // namespace localmachinecardrules
