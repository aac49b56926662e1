// The machine card's frame rules as tables: ages, who owns and manages a machine, the header's
// lines and status chip, fading, the factory slots and the pause, the tags, the more menu's items
// and the exact messages they send, and what a nickname may be.

#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>

#include <TarvoKit/Wire/Coding.h>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace machinecardframetest {

using namespace MachineCardRules;
using namespace std::chrono_literals;
using Stage = UpdateStage;
using Tone = StatusChip::Tone;
using Action = MenuItem::Action;

const std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(std::chrono::hours(480'000));
const std::uint64_t nowMillis = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());

Wire::Member member(std::string login, std::string role = "member")
{
    Wire::Member result;
    result.login = std::move(login);
    result.role = std::move(role);
    return result;
}

Wire::Machine machine(std::string owner = "tester")
{
    Wire::Machine result;
    result.id = "m1";
    result.name = "studio";
    result.owner = std::move(owner);
    result.online = true;
    return result;
}

Wire::LiveSession session(std::optional<std::string> task)
{
    Wire::LiveSession live;
    live.session.id = "s";
    live.session.taskId = std::move(task);
    return live;
}

ZezuzozTask task(std::optional<std::string> machineID, TaskState state, std::optional<std::string> owner = "tester")
{
    ZezuzozTask result;
    result.machine = machineID;
    result.state = state;
    result.owner.github = std::move(owner);
    if (machineID)
        result.worker = ZezuzozTask::Worker{"builder", "claude", *machineID, "s"};
    return result;
}

TEST(MachineCardFrame, RelativeAges)
{
    const std::pair<double, const char*> rows[] = {
        {-30, "now"}, {0, "now"}, {59.9, "now"}, {60, "1m"}, {3599, "59m"}, {3600, "1h"},
        {86399, "23h"}, {86400, "1d"}, {30 * 86400, "30d"},
    };
    for (const auto& [secondsAgo, expected] : rows)
        EXPECT_EQ(relative(std::uint64_t(double(nowMillis) - secondsAgo * 1000), now), expected) << secondsAgo;
}

TEST(MachineCardFrame, OwningAndManagingGoByLogin)
{
    struct Row {
        const char* name;
        std::optional<Wire::Member> me;
        std::string owner;
        bool owns;
        bool manages;
    };
    const Row rows[] = {
        {"the owner", member("tester"), "tester", true, true},
        {"another member", member("mira"), "tester", false, false},
        {"an admin", member("boss", "admin"), "tester", false, true},
        {"a login in other letter case", member("Tester"), "tester", false, false},
        {"nobody signed in", std::nullopt, "tester", false, false},
        {"an empty login and owner", member(""), "", false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ownerLine(row.me, machine(row.owner)) == "Yours", row.owns) << row.name;
        EXPECT_EQ(managesMachine(row.me, machine(row.owner)), row.manages) << row.name;
    }
}

TEST(MachineCardFrame, SystemLabelsAndOwnerLine)
{
    const std::pair<const char*, const char*> labels[] = {
        {"macos", "macOS"}, {"linux", "Linux"}, {"MacOS", "Macos"}, {"windows server", "Windows Server"}, {"LINUX", "Linux"}, {"", ""},
    };
    for (const auto& [os, expected] : labels)
        EXPECT_EQ(systemLabel(os), expected) << os;

    Wire::Machine described = machine("mira");
    described.os = "linux";
    described.version = "1.4.0";
    EXPECT_EQ(ownerLine(member("tester"), described), "mira \u00B7 Linux \u00B7 runner 1.4.0");
    EXPECT_EQ(ownerLine(member("mira"), described), "Yours \u00B7 Linux \u00B7 runner 1.4.0");
    EXPECT_EQ(ownerLine(member("tester"), machine("mira")), "mira");
}

TEST(MachineCardFrame, StatusChipFadingAndHealth)
{
    const auto withBattery = [](bool charging) {
        Wire::Machine result = machine();
        result.health = Wire::Health{};
        result.health->battery = Wire::Battery{50, charging};
        return result;
    };
    const auto offline = [](std::optional<std::uint64_t> lastSeen) {
        Wire::Machine result = machine();
        result.online = false;
        result.lastSeen = lastSeen;
        return result;
    };
    Wire::Machine noBattery = machine();
    noBattery.health = Wire::Health{};
    struct Row {
        const char* name;
        Wire::Machine machine;
        Stage stage;
        StatusChip chip;
        bool faded;
        bool battery;
    };
    const Row rows[] = {
        {"online, no health", machine(), Stage::current, {"Online", Tone::online}, false, false},
        {"online, no battery", noBattery, Stage::current, {"Online", Tone::online}, false, false},
        {"charging", withBattery(true), Stage::current, {"Online", Tone::online}, false, true},
        {"on battery", withBattery(false), Stage::current, {"On battery", Tone::onBattery}, false, true},
        {"on battery, restarting", withBattery(false), Stage::restarting, {"On battery", Tone::onBattery}, false, true},
        {"offline, never seen", offline(std::nullopt), Stage::current, {"Offline", Tone::offline}, true, false},
        {"offline 30 s", offline(nowMillis - 30'000), Stage::current, {"Offline \u00B7 now", Tone::offline}, true, false},
        {"offline 90 s", offline(nowMillis - 90'000), Stage::other, {"Offline \u00B7 1m", Tone::offline}, true, false},
        {"offline, restarting", offline(nowMillis), Stage::restarting, {"Restarting", Tone::restarting}, false, false},
        {"offline, installing or checking", offline(std::nullopt), Stage::busy, {"Offline", Tone::offline}, false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(statusChip(row.machine, row.stage, now), row.chip) << row.name;
        EXPECT_EQ(isFaded(row.machine, row.stage), row.faded) << row.name;
        EXPECT_EQ(hasBattery(row.machine), row.battery) << row.name;
    }
    EXPECT_FALSE(showsHealth(machine()));
    EXPECT_TRUE(showsHealth(noBattery));
    EXPECT_FALSE(showsHealth(offline(std::nullopt)));
}

TEST(MachineCardFrame, FactorySlots)
{
    const auto slotted = [](std::optional<std::uint32_t> capacity, int tasks, std::optional<Wire::MachineSettings> settings) {
        Wire::Machine result = machine();
        result.capacity = capacity;
        for (int index = 0; index < tasks; ++index)
            result.sessions.push_back(session("t" + std::to_string(index)));
        result.sessions.push_back(session(std::nullopt));
        result.settings = std::move(settings);
        return result;
    };
    const auto settings = [](std::uint32_t teamSlots, bool lendIdle) {
        Wire::MachineSettings result;
        result.teamSlots = teamSlots;
        result.lendIdle = lendIdle;
        return result;
    };
    const SlotPip busy{true, false}, idle{false, false}, team{false, true}, busyTeam{true, true};
    struct Row {
        const char* name;
        Wire::Machine machine;
        std::vector<SlotPip> pips;
        std::string text;
    };
    const Row rows[] = {
        {"team slot last", slotted(4, 2, settings(1, false)), {busy, busy, idle, team}, "2 of 4 factory slots \u00B7 1 for the team"},
        {"more sessions than slots", slotted(4, 5, settings(1, false)), {busy, busy, busy, busyTeam, busy}, "5 of 4 factory slots \u00B7 1 for the team"},
        {"nothing reported", slotted(std::nullopt, 0, std::nullopt), {}, "0 of 0 factory slots"},
        {"lending wins", slotted(3, 0, settings(2, true)), {idle, team, team}, "0 of 3 factory slots \u00B7 lends idle slots"},
        {"team slots past capacity", slotted(2, 1, settings(5, false)), {busyTeam, team}, "1 of 2 factory slots \u00B7 5 for the team"},
        {"no settings", slotted(2, 1, std::nullopt), {busy, idle}, "1 of 2 factory slots"},
        {"settings without team work", slotted(1, 0, settings(0, false)), {idle}, "0 of 1 factory slots"},
    };
    for (const Row& row : rows) {
        const FactorySlots slotsShown = factorySlots(row.machine);
        EXPECT_EQ(slotsShown.pips, row.pips) << row.name;
        EXPECT_EQ(slotsShown.undrawn, 0u) << row.name;
        EXPECT_EQ(slotsShown.text, row.text) << row.name;
    }
}

TEST(MachineCardFrame, AHugeCapacityDrawsABoundedRowAndCountsTheRest)
{
    Wire::Machine huge = machine();
    huge.capacity = 4'000'000'000u;
    huge.sessions = {session("t1")};
    const FactorySlots slotsShown = factorySlots(huge);
    EXPECT_EQ(slotsShown.pips.size(), maximumPips);
    EXPECT_EQ(slotsShown.undrawn, 4'000'000'000u - maximumPips);
    EXPECT_TRUE(slotsShown.pips.front().filled);
    EXPECT_EQ(slotsShown.text, "1 of 4000000000 factory slots");
}

TEST(MachineCardFrame, PauseLabels)
{
    const auto paused = [](std::optional<bool> pauseNew) {
        Wire::MachineSettings result;
        result.paused = true;
        result.pauseNew = pauseNew;
        return result;
    };
    struct Row {
        const char* name;
        Wire::MachineSettings settings;
        std::uint64_t finishing;
        std::optional<std::string> until;
        std::string label;
    };
    const Row rows[] = {
        {"new work, timed, finishing", paused(true), 2, "5:30 PM", "Paused for new work until 5:30 PM \u00B7 2 finishing"},
        {"new work, nothing finishing", paused(true), 0, std::nullopt, "Paused for new work"},
        {"everything", paused(std::nullopt), 3, std::nullopt, "Paused"},
        {"everything, timed", paused(false), 3, "09:00", "Paused until 09:00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pauseLabel(row.settings, row.finishing, row.until), row.label) << row.name;

    const std::vector<ZezuzozTask> tasks{task("m1", TaskState::building), task("m1", TaskState::reviewing), task("m1", TaskState::merged),
                                         task("m1", TaskState::cancelled), task("m1", TaskState::closed), task("m2", TaskState::building),
                                         task(std::nullopt, TaskState::building)};
    EXPECT_EQ(finishingTasks(tasks, "m1"), 2u);
    EXPECT_EQ(finishingTasks(tasks, "m3"), 0u);
}

TEST(MachineCardFrame, TagChipsAndTheirHelp)
{
    Wire::Machine tagged = machine();
    EXPECT_TRUE(tagChips(tagged).empty());
    tagged.tags = std::vector<std::string>{};
    EXPECT_TRUE(tagChips(tagged).empty());
    tagged.tags = std::vector<std::string>{"gpu", "linux", "fast"};
    EXPECT_EQ(tagChips(tagged), (std::vector<TagChip>{{"gpu", true}, {"linux", true}, {"fast", true}})) << "no capabilities: all added";
    tagged.capabilities = std::vector<std::string>{"linux", "Gpu"};
    EXPECT_EQ(tagChips(tagged), (std::vector<TagChip>{{"gpu", true}, {"linux", false}, {"fast", true}})) << "exact text decides";

    const std::tuple<bool, bool, const char*> help[] = {
        {true, false, "Added by its owner"}, {true, true, "Added by its owner"},
        {false, true, "Detected, hidden by its owner"}, {false, false, "Detected by its runner"},
    };
    for (const auto& [added, hidden, expected] : help)
        EXPECT_EQ(tagHelp(added, hidden), expected);
}

std::vector<std::string> titles(const std::vector<MenuItem>& items)
{
    std::vector<std::string> result;
    for (const MenuItem& item : items)
        result.push_back(item.action == Action::divider ? "-" : item.title + (item.enabled ? "" : " (off)") + (item.destructive ? " (!)" : ""));
    return result;
}

TEST(MachineCardFrame, MenuItems)
{
    const auto withSettings = [](bool online, std::optional<std::string> version, bool paused) {
        Wire::Machine result = machine();
        result.online = online;
        result.version = std::move(version);
        result.settings = Wire::MachineSettings{};
        result.settings->paused = paused;
        return result;
    };
    Wire::Machine bare = machine();
    bare.version = "1.4.0";
    const std::string settingsItem = "Zezuzoz Settings\u2026", rename = "Rename\u2026", whatsNew = "What's New in the Runner\u2026",
                      copy = "Copy Machine ID", remove = "Remove from Zezuzoz\u2026 (!)";
    struct Row {
        const char* name;
        Wire::Machine machine;
        MenuInputs inputs;
        std::vector<std::string> titles;
    };
    const Row rows[] = {
        {"no settings", bare, {std::nullopt, true, Stage::current, false},
         {settingsItem, rename, "Check for Runner Update", whatsNew, "-", copy, "-", remove}},
        {"paused", withSettings(true, "1.4.0", true), {"1.4.0", true, Stage::current, false},
         {settingsItem, rename, "Resume Zezuzoz Work", "Check for Runner Update", whatsNew, "-", copy, "-", remove}},
        {"working, own tasks only", withSettings(true, "1.4.0", false), {"1.5.0", false, Stage::current, false},
         {settingsItem, rename, "Pause Zezuzoz Work", "Pause New Work", "Update Runner to 1.5.0", "What's New in the Runner\u2026 (off)", "-", copy, "-",
          remove}},
        {"working, teammates' tasks", withSettings(true, "1.4.0", false), {"1.5.0", true, Stage::busy, true},
         {settingsItem, rename, "Pause Zezuzoz Work\u2026", "Pause New Work", "Update Runner to 1.5.0 (off)", whatsNew, "-", copy, "-", remove}},
        {"offline and behind", withSettings(false, "1.4.0", true), {"1.5.0", true, Stage::current, false},
         {settingsItem, rename, "Resume Zezuzoz Work", "Update Runner to 1.5.0 (off)", whatsNew, "-", copy, "-", remove}},
        {"offline, not behind", withSettings(false, "1.5.0", true), {"1.5.0", true, Stage::other, false},
         {settingsItem, rename, "Resume Zezuzoz Work", "Check for Runner Update", whatsNew, "-", copy, "-", remove}},
        {"restarting", withSettings(false, "1.5.0", true), {"1.5.0", true, Stage::restarting, false},
         {settingsItem, rename, "Resume Zezuzoz Work", "Check for Runner Update (off)", whatsNew, "-", copy, "-", remove}},
        {"no version reported", withSettings(true, std::nullopt, true), {"1.5.0", true, Stage::current, false},
         {settingsItem, rename, "Resume Zezuzoz Work", "Check for Runner Update", whatsNew, "-", copy, "-", remove}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(titles(menuItems(row.machine, row.inputs)), row.titles) << row.name;
}

TEST(MachineCardFrame, TeammatesWorkAndABehindRunner)
{
    const Wire::Machine mine = machine("tester");
    EXPECT_FALSE(teammatesWorkHere({task("m1", TaskState::building, "tester"), task("m2", TaskState::building, "mira")}, mine));
    EXPECT_TRUE(teammatesWorkHere({task("m1", TaskState::building, "mira")}, mine));
    EXPECT_TRUE(teammatesWorkHere({task("m1", TaskState::building, std::nullopt)}, mine)) << "an owner without a login is someone else";

    Wire::Machine versioned = machine();
    versioned.version = "1.4.0";
    EXPECT_TRUE(runnerBehind(versioned, "1.10.0"));
    EXPECT_FALSE(runnerBehind(versioned, "1.4.0"));
    EXPECT_FALSE(runnerBehind(versioned, std::nullopt));
    EXPECT_FALSE(runnerBehind(machine(), "1.5.0"));
}

TEST(MachineCardFrame, PauseAndResumeSendTheReportedSettingsWithOnlyThePauseChanged)
{
    Wire::Machine configured = machine();
    configured.settings = Wire::MachineSettings{};
    configured.settings->capacity = 3;
    configured.settings->teamSlots = 1;
    configured.settings->loadCap = 0.75;
    configured.settings->extraTags = std::vector<std::string>{"gpu"};
    configured.settings->paused = true;
    configured.settings->pausedUntil = 1733000000000;
    configured.settings->pauseNew = true;
    const std::string kept = R"("capacity":3,"teamSlots":1,"lendIdle":false,"loadCap":0.75,)";
    const std::pair<Action, std::string> rows[] = {
        {Action::resume, kept + R"("paused":false,"extraTags":["gpu"])"},
        {Action::pause, kept + R"("paused":true,"extraTags":["gpu"])"},
        {Action::pauseNew, kept + R"("paused":true,"pauseNew":true,"extraTags":["gpu"])"},
    };
    for (const auto& [action, settings] : rows) {
        const auto message = workMessage(configured, action);
        ASSERT_TRUE(message);
        EXPECT_EQ(boost::json::parse(Wire::encodeJSON(*message).value()),
                  boost::json::parse(R"({"type":"machine.settings","machine":"m1","settings":{)" + settings + "}}"));
    }
    EXPECT_FALSE(workMessage(configured, Action::rename));
    EXPECT_FALSE(workMessage(machine(), Action::pause)) << "no settings, nothing to send";
}

TEST(MachineCardFrame, Nicknames)
{
    struct Row {
        const char* name;
        std::string typed;
        std::optional<std::string> problem;
    };
    const Row rows[] = {
        {"a name", "Desk", std::nullopt},
        {"empty goes back to the id", "", std::nullopt},
        {"spaces around are kept", "  Desk ", std::nullopt},
        {"64 letters, some beyond ASCII", std::string(60, 'x') + "\u00E9\u00E9\u00E9\u00E9", std::nullopt},
        {"65 letters", std::string(65, 'x'), "A nickname can be at most 64 characters long."},
        {"only spaces", "   ", "A nickname of only spaces would show as a blank name. Leave it empty to go back to the machine's id."},
        {"a line break", "a\nb", "A nickname is one line of text, without tabs or control characters."},
        {"a tab", "a\tb", "A nickname is one line of text, without tabs or control characters."},
        {"an escape", "a\x1b[2Jb", "A nickname is one line of text, without tabs or control characters."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nicknameProblem(row.typed), row.problem) << row.name;
        EXPECT_EQ(renameMessage(machine(), row.typed).has_value(), !row.problem) << row.name;
    }
    EXPECT_EQ(Wire::encodeJSON(*renameMessage(machine(), "  Desk ")).value(), R"({"type":"machine.rename","machine":"m1","name":"  Desk "})");

    Wire::Machine unnamed = machine();
    unnamed.name = "m1";
    EXPECT_EQ(renameSeed(unnamed), "");
    EXPECT_EQ(renameSeed(machine()), "studio");
    EXPECT_EQ(renameTitle(machine()), "Rename studio");
    EXPECT_EQ(renameMessageText(machine()), "A nickname everyone sees in place of m1. Leave it empty to go back to that.");
    EXPECT_EQ(removeTitle(machine(), "acme"), "Remove studio from acme?");
}

} // namespace machinecardframetest
