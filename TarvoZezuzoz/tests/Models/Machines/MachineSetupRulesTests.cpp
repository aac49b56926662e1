// The set-up sheet of a machine of the local model: its stepper ranges (a machine running more
// than eight sessions included), how steps change the working copy, its texts, the summary of when
// the machine stops taking new work, and the copy brought up to date with the live machine.

#include <TarvoZezuzoz/Models/Machines/MachineSetupRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace machinesetuprulestest {

using namespace MachineSetupRules;
using Kind = Session::Kind;

Machine withSessions(std::vector<Kind> kinds, int capacity, int teamSlots)
{
    Machine machine = ZezuzozData::thisMac();
    machine.capacity = capacity;
    machine.teamSlots = teamSlots;
    int number = 0;
    for (const Kind kind : kinds)
        machine.sessions.push_back(Session{"T-" + std::to_string(++number), kind, "1m", false, std::nullopt});
    return machine;
}

const Machine& seeded(const std::string& id)
{
    for (const Machine& machine : ZezuzozData::seedMachines())
        if (machine.id == id)
            return machine;
    throw std::logic_error("no sample machine " + id);
}

UsageAccount account(std::string id, UsageProduct product, std::vector<UsageWindow> windows)
{
    UsageAccount account;
    account.id = std::move(id);
    account.product = product;
    account.windows = std::move(windows);
    return account;
}

UsageWindow window(std::string label, std::string span, double used)
{
    UsageWindow window;
    window.label = std::move(label);
    window.span = std::move(span);
    window.used = used;
    return window;
}

TEST(MachineSetupRules, SessionsAtOnceRangeFromTheSessionsRunningUpToEightOrMore)
{
    struct Row {
        const char* name;
        int running;
        StepRange range;
    };
    const Row rows[] = {{"none running", 0, {1, 8}}, {"one", 1, {1, 8}},    {"four", 4, {4, 8}},
                        {"eight", 8, {8, 8}},        {"ten", 10, {10, 10}}, {"twelve", 12, {12, 12}}};
    for (const Row& row : rows) {
        const Machine machine = withSessions(std::vector<Kind>(std::size_t(row.running), Kind::personal), row.running, 0);
        EXPECT_EQ(sessionsRange(machine), row.range) << row.name;
    }
}

TEST(MachineSetupRules, StepButtonsStopAtTheirBounds)
{
    struct Row {
        StepRange range;
        int value;
        bool down;
        bool up;
    };
    const Row rows[] = {{{1, 8}, 1, false, true}, {{1, 8}, 8, true, false}, {{4, 8}, 4, false, true},
                        {{4, 8}, 5, true, true},  {{10, 10}, 10, false, false}, {{0, 3}, 0, false, true}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.range.canStepDown(row.value), row.down) << row.range.lowest << ".." << row.range.highest << " at " << row.value;
        EXPECT_EQ(row.range.canStepUp(row.value), row.up) << row.range.lowest << ".." << row.range.highest << " at " << row.value;
    }
}

TEST(MachineSetupRules, TeamSlotsRangeUpToTheSlotsPersonalAndLentSessionsLeave)
{
    struct Row {
        const char* name;
        std::vector<Kind> running;
        int capacity;
        int highest;
    };
    const Row rows[] = {{"idle", {}, 3, 3},
                        {"team sessions sit in team slots", {Kind::team, Kind::team}, 4, 4},
                        {"a personal session keeps its slot", {Kind::personal, Kind::team}, 3, 2},
                        {"a lent session is personal", {Kind::personal, Kind::lent}, 4, 2},
                        {"all personal", {Kind::personal, Kind::personal}, 2, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(teamSlotsRange(withSessions(row.running, row.capacity, 0)), (StepRange{0, row.highest})) << row.name;
}

TEST(MachineSetupRules, LoweringSessionsAtOnceBringsTeamSlotsDownAndRaisingLeavesThem)
{
    Machine machine = withSessions({}, 4, 4);
    setCapacity(machine, 2);
    EXPECT_EQ(machine.capacity, 2);
    EXPECT_EQ(machine.teamSlots, 2);
    EXPECT_EQ(teamSlotsDetail(machine), "0 stay just for you");
    setCapacity(machine, 3);
    EXPECT_EQ(machine.capacity, 3);
    EXPECT_EQ(machine.teamSlots, 2) << "raising does not hand slots to the team";
    EXPECT_EQ(teamSlotsDetail(machine), "1 stay just for you");
}

TEST(MachineSetupRules, StepsNeverStoreAValueOutsideTheirRange)
{
    struct Row {
        const char* name;
        int capacityAsked;
        int teamAsked;
        int capacity;
        int teamSlots;
    };
    // One personal and one team session running.
    const Row rows[] = {{"below the sessions running", 1, 0, 2, 0},
                        {"above eight", 9, 0, 8, 0},
                        {"team above what personal work leaves", 3, 3, 3, 2},
                        {"team below zero", 3, -1, 3, 0}};
    for (const Row& row : rows) {
        Machine machine = withSessions({Kind::personal, Kind::team}, 3, 1);
        setCapacity(machine, row.capacityAsked);
        setTeamSlots(machine, row.teamAsked);
        EXPECT_EQ(machine.capacity, row.capacity) << row.name;
        EXPECT_EQ(machine.teamSlots, row.teamSlots) << row.name;
    }
}

TEST(MachineSetupRules, TheLoadCapLandsOnStepsBetweenHalfAndWhole)
{
    struct Row {
        double dragged;
        double stored;
    };
    const Row rows[] = {{0.872, 0.85}, {0.876, 0.9}, {0.3, 0.5}, {0.5, 0.5}, {1.04, 1.0}, {0.725, 0.75}};
    for (const Row& row : rows) {
        Machine machine = ZezuzozData::thisMac();
        setLoadCap(machine, row.dragged);
        EXPECT_DOUBLE_EQ(machine.loadCap, row.stored) << row.dragged;
    }
}

TEST(MachineSetupRules, TextsOfANewAndAnEditedMachine)
{
    const MachineSheet fresh = MachineSheet::makeNew();
    const MachineSheet edit = MachineSheet::edit("mbp-14");
    const Machine& here = ZezuzozData::thisMac();
    const Machine& laptop = seeded("mbp-14");
    EXPECT_EQ(title(fresh, here.id), "Set up this computer");
    EXPECT_EQ(title(edit, laptop.id), "Edit mbp-14");
    EXPECT_EQ(primaryTitle(fresh), "Add machine");
    EXPECT_EQ(primaryTitle(edit), "Save");
    EXPECT_EQ(sessionsDetail(fresh, here), "Suggested 3 for 48 GB of memory");
    EXPECT_EQ(sessionsDetail(edit, laptop), "2 running now");
    EXPECT_EQ(teamSlotsDetail(here), "2 stay just for you");
    EXPECT_EQ(loadCapText(here), "85%");
    EXPECT_EQ(scopeNote(UsageLimit::Scope::team), "Your own tasks keep running past the limit; only teammates' work stops.");
    EXPECT_EQ(scopeNote(UsageLimit::Scope::all), "Your own tasks and teammates' both stop at the limit.");
}

TEST(MachineSetupRules, TheLoadNoteSaysOnlyAnEditedMachineOverItsCapTakesNoTeamWork)
{
    struct Row {
        const char* name;
        MachineSheet sheet;
        double load;
        double cap;
        bool over;
        const char* note;
    };
    const Row rows[] = {{"new, under", MachineSheet::makeNew(), 0.4, 0.85, false, "Load right now: 40%"},
                        {"edit, over", MachineSheet::edit("mbp-14"), 0.88, 0.8, true, "Load right now: 88% · not taking team work"},
                        {"new, over", MachineSheet::makeNew(), 0.88, 0.8, true, "Load right now: 88%"},
                        {"edit, at the cap", MachineSheet::edit("mbp-14"), 0.8, 0.8, true, "Load right now: 80% · not taking team work"},
                        {"edit, under", MachineSheet::edit("mbp-14"), 0.64, 0.85, false, "Load right now: 64%"}};
    for (const Row& row : rows) {
        Machine machine = ZezuzozData::thisMac();
        machine.load = row.load;
        machine.loadCap = row.cap;
        EXPECT_EQ(overLoadCap(machine), row.over) << row.name;
        EXPECT_EQ(loadNote(row.sheet, machine), row.note) << row.name;
    }
}

TEST(MachineSetupRules, TheSummarySaysWhenTheMachineStopsTakingNewWork)
{
    const std::vector<UsageAccount> accounts{
        account("claude-a", UsageProduct::claudeCode, {window("Current session", "5h", 0.34), window("This week", "7d", 0.41)}),
        account("codex-a", UsageProduct::codex, {window("This week", "7d", 0.08)}),
        account("claude-b", UsageProduct::claudeCode, {window("This week · Fable", "7d", 0.5)}),
    };
    struct Row {
        const char* name;
        std::vector<UsageLimit> limits;
        const char* headline;
        std::vector<std::string> lines;
    };
    const char* none = "No limits: the factory can use all of your plan on this machine.";
    const Row rows[] = {
        {"both accounts", {{"claude-a", 0.8, 0.8}, {"codex-a", std::nullopt, 0.8}}, "mbp-16 stops taking new work",
         {"Claude Code: when the 5-hour session reaches 80% (now 34%) or the week reaches 80% (now 41%)",
          "Codex: when the week reaches 80% (now 8%)"}},
        {"session only", {{"claude-a", 0.6, std::nullopt}}, "mbp-16 stops taking new work",
         {"Claude Code: when the 5-hour session reaches 60% (now 34%)"}},
        {"a session cap on an account without a session window", {{"codex-a", 0.5, std::nullopt}}, none, {}},
        {"no weekly window by that label", {{"claude-b", 0.5, 0.9}}, none, {}},
        {"caps switched off", {{"claude-a", std::nullopt, std::nullopt}, {"codex-a", std::nullopt, std::nullopt}}, none, {}},
        {"unknown account", {{"gone", 0.8, 0.8}}, none, {}},
        {"unknown account beside a known one", {{"gone", 0.8, 0.8}, {"codex-a", std::nullopt, 0.9}}, "mbp-16 stops taking new work",
         {"Codex: when the week reaches 90% (now 8%)"}},
        {"no limits at all", {}, none, {}},
    };
    for (const Row& row : rows) {
        Machine machine = ZezuzozData::thisMac();
        machine.limits = row.limits;
        const Summary found = summary(machine, accounts);
        EXPECT_EQ(found.headline, row.headline) << row.name;
        EXPECT_EQ(found.lines, row.lines) << row.name;
    }
}

TEST(MachineSetupRules, TheSampleSheetSumsUpTheSamplePersonsAccounts)
{
    const Summary found = summary(ZezuzozData::thisMac(), ZezuzozData::usageAccounts());
    EXPECT_EQ(found.headline, "mbp-16 stops taking new work");
    EXPECT_EQ(found.lines, (std::vector<std::string>{
                               "Claude Code: when the 5-hour session reaches 80% (now 34%) or the week reaches 80% (now 41%)",
                               "Codex: when the week reaches 80% (now 8%)"}));
}

TEST(MachineSetupRules, TheSummaryIgnoresTheScopeOfTheLimits)
{
    Machine machine = ZezuzozData::thisMac();
    const Summary all = summary(machine, ZezuzozData::usageAccounts());
    machine.limitScope = UsageLimit::Scope::team;
    EXPECT_EQ(summary(machine, ZezuzozData::usageAccounts()), all);
}

TEST(MachineSetupRules, EachLimitOnAKnownAccountGetsItsAccountInOrder)
{
    Machine machine = ZezuzozData::thisMac();
    machine.limits.insert(machine.limits.begin() + 1, UsageLimit{"gone", 0.5, 0.5});
    const std::vector<LimitAccount> found = limitAccounts(machine, ZezuzozData::usageAccounts());
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].limit, 0U);
    EXPECT_EQ(found[0].account.id, ZezuzozData::claudeAccountID(ZezuzozData::me()));
    EXPECT_EQ(found[1].limit, 2U);
    EXPECT_EQ(found[1].account.id, ZezuzozData::codexAccountID(ZezuzozData::me()));
}

TEST(MachineSetupRules, TwoLimitsOnOneAccountEachSayTheirOwnCaps)
{
    Machine machine = ZezuzozData::thisMac();
    const std::string claude = ZezuzozData::claudeAccountID(ZezuzozData::me());
    machine.limits = {{claude, 0.8, std::nullopt}, {claude, 0.5, std::nullopt}};
    EXPECT_EQ(summary(machine, ZezuzozData::usageAccounts()).lines,
              (std::vector<std::string>{"Claude Code: when the 5-hour session reaches 80% (now 34%)",
                                        "Claude Code: when the 5-hour session reaches 50% (now 34%)"}));
}

TEST(MachineSetupRules, TheCopyFollowsTheLiveMachineAndKeepsWhatTheSheetEdits)
{
    Machine edited = seeded("mbp-14");
    edited.id = "mbp-14-renamed";
    edited.capacity = 2;
    edited.teamSlots = 0;
    edited.lendIdle = false;
    edited.loadCap = 0.95;
    edited.limits = {{"claude-x", std::nullopt, 0.5}};
    edited.limitScope = UsageLimit::Scope::team;
    edited.load = 0.1;

    Machine live = seeded("mbp-14");
    live.sessions.push_back(Session{"ATL-200", Kind::personal, "now", false, std::nullopt});
    live.load = 0.5;
    live.status = Machine::Online{};
    live.pause = Machine::Pause{"9:00 AM", false};

    const Machine followed = followingLive(edited, live);
    EXPECT_EQ(followed.id, "mbp-14-renamed");
    EXPECT_EQ(followed.lendIdle, false);
    EXPECT_EQ(followed.loadCap, 0.95);
    EXPECT_EQ(followed.limits, edited.limits);
    EXPECT_EQ(followed.limitScope, UsageLimit::Scope::team);
    EXPECT_EQ(followed.sessions, live.sessions);
    EXPECT_EQ(followed.load, 0.5);
    EXPECT_EQ(followed.status, live.status);
    EXPECT_EQ(followed.pause, live.pause);
    EXPECT_EQ(followed.capacity, 3) << "the session that started meanwhile keeps its slot";
    EXPECT_EQ(followed.teamSlots, 0);
}

TEST(MachineSetupRules, FollowingTheLiveMachineKeepsTeamSlotsWithinWhatIsLeft)
{
    Machine edited = withSessions({}, 3, 3);
    const Machine live = withSessions({Kind::personal}, 3, 1);
    const Machine followed = followingLive(edited, live);
    EXPECT_EQ(followed.capacity, 3);
    EXPECT_EQ(followed.teamSlots, 2);
}

} // namespace machinesetuprulestest
