// The rules of a machine's settings sheet: the draft seeded from saved settings, the problems that
// keep a draft from being sent, the one message a save sends, pauses, tags, plan limits and the
// summary.

#include <TarvoZezuzoz/Models/Machines/MachineSettingsRules.h>

#include <TarvoKit/Wire/ClientMessage.h>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace MachineSettingsRules {

// Problems read as their field and words in failure messages.
void PrintTo(const Problem& problem, std::ostream* out)
{
    *out << "{field " << int(problem.field) << ", \"" << problem.text << "\"}";
}

} // namespace MachineSettingsRules

namespace Wire {

void PrintTo(const AgentCap& cap, std::ostream* out)
{
    const auto shown = [](const std::optional<double>& value) { return value ? std::to_string(*value) : "none"; };
    *out << "{" << cap.agent << ", session " << shown(cap.session) << ", weekly " << shown(cap.weekly) << "}";
}

} // namespace Wire

namespace machinesettingsrulestest {

using namespace MachineSettingsRules;
using Field = Problem::Field;

Wire::Machine machine(std::optional<Wire::MachineSettings> settings = std::nullopt)
{
    Wire::Machine machine;
    machine.id = "m-1";
    machine.name = "Workbench";
    machine.owner = "tester";
    machine.settings = std::move(settings);
    return machine;
}

Wire::AgentUsage usage(std::string agent, std::vector<Wire::UsageReading> windows)
{
    Wire::AgentUsage usage;
    usage.agent = std::move(agent);
    usage.windows = std::move(windows);
    return usage;
}

Wire::UsageReading reading(std::string label, double percent, std::optional<std::string> name = std::nullopt)
{
    Wire::UsageReading reading;
    reading.label = std::move(label);
    reading.usedPercent = percent;
    reading.name = std::move(name);
    return reading;
}

ZezuzozTask task(std::string id, std::optional<std::string> login, std::string name, std::string machineID,
                 std::string role = "builder")
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.owner.name = std::move(name);
    task.owner.github = std::move(login);
    task.worker = ZezuzozTask::Worker{std::move(role), "claude", std::move(machineID), "s-1"};
    return task;
}

// 2026-12-19 at the given local hour and minute in `zone`.
TimePoint at(int hour, int minute, const QTimeZone& zone)
{
    const QDateTime local(QDate(2026, 12, 19), QTime(hour, minute), zone);
    return TimePoint(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

std::uint64_t ms(TimePoint time)
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

boost::json::value sentJSON(const Wire::ClientMessageMachineSettings& payload)
{
    return boost::json::parse(Wire::encodeJSON(Wire::ClientMessage(payload)).value());
}

const QTimeZone utc = QTimeZone::utc();
const TimePoint noon = at(12, 0, QTimeZone::utc());

TEST(MachineSettingsSeed, AMachineWithNoSettingsStartsFromTheDefaults)
{
    auto bare = machine();
    const auto draft = seed(bare);
    EXPECT_TRUE(draft.automatic);
    EXPECT_EQ(draft.capacity, 2U);
    EXPECT_EQ(draft.teamSlots, 0U);
    EXPECT_FALSE(draft.lendIdle);
    EXPECT_DOUBLE_EQ(draft.loadCap, 0.85);
    EXPECT_FALSE(draft.paused);
    EXPECT_EQ(draft.pauseScope, PauseScope::newWork);
    EXPECT_FALSE(draft.sessionCap);
    EXPECT_FALSE(draft.weeklyCap);
    EXPECT_TRUE(draft.agentCaps.empty());
    EXPECT_FALSE(draft.teamOnly);
    EXPECT_TRUE(draft.hiddenTags.empty());
    EXPECT_TRUE(draft.extraTags.empty());
    EXPECT_EQ(draft.pauseFor, PauseLength::untilResumed);
    EXPECT_TRUE(draft.handOff);
    bare.capacity = 6;
    EXPECT_EQ(seed(bare).capacity, 6U);
    EXPECT_TRUE(seed(bare).automatic);
}

TEST(MachineSettingsSeed, SavedSettingsAreCopiedAndThePauseScopeFollowsThem)
{
    struct Row {
        std::string name;
        bool paused;
        std::optional<bool> pauseNew;
        PauseScope scope;
    };
    const std::vector<Row> rows = {
        {"running", false, std::nullopt, PauseScope::newWork},
        {"paused for everything", true, std::nullopt, PauseScope::everything},
        {"paused, new work false", true, false, PauseScope::everything},
        {"paused for new work", true, true, PauseScope::newWork},
    };
    for (const auto& row : rows) {
        Wire::MachineSettings saved;
        saved.capacity = 5;
        saved.teamSlots = 3;
        saved.lendIdle = true;
        saved.loadCap = 0.6;
        saved.paused = row.paused;
        saved.pauseNew = row.pauseNew;
        saved.capsTeamOnly = true;
        saved.hiddenTags = {"gpu", "arm64"};
        saved.extraTags = {"zeta", "alpha"};
        auto bench = machine(saved);
        bench.capacity = 9;
        const auto draft = seed(bench);
        EXPECT_FALSE(draft.automatic) << row.name;
        EXPECT_EQ(draft.capacity, 5U) << row.name;
        EXPECT_EQ(draft.teamSlots, 3U) << row.name;
        EXPECT_TRUE(draft.lendIdle) << row.name;
        EXPECT_DOUBLE_EQ(draft.loadCap, 0.6) << row.name;
        EXPECT_EQ(draft.paused, row.paused) << row.name;
        EXPECT_EQ(draft.pauseScope, row.scope) << row.name;
        EXPECT_TRUE(draft.teamOnly) << row.name;
        EXPECT_EQ(draft.hiddenTags, (std::set<std::string>{"arm64", "gpu"})) << row.name;
        EXPECT_EQ(draft.extraTags, (std::vector<std::string>{"zeta", "alpha"})) << row.name;
    }
}

TEST(MachineSettingsSeed, ReportingAgentsStartFromTheMachineWideCapsAndATwiceNamedAgentKeepsItsFirstCaps)
{
    Wire::MachineSettings saved;
    saved.sessionCap = 0.7;
    saved.weeklyCap = 0.9;
    saved.agentCaps = {{"codex", 0.5, std::nullopt}, {"codex", 0.4, 0.4}};
    auto bench = machine(saved);
    bench.usage = {usage("claude", {}), usage("codex", {}), usage("claude", {})};
    const auto draft = seed(bench);
    ASSERT_EQ(draft.agentCaps.size(), 2U);
    EXPECT_EQ(draft.agentCaps.at("claude"), (Wire::AgentCap{"claude", 0.7, 0.9}));
    EXPECT_EQ(draft.agentCaps.at("codex"), (Wire::AgentCap{"codex", 0.5, std::nullopt}));
    bench.settings.reset();
    EXPECT_EQ(seed(bench).agentCaps.at("claude"), (Wire::AgentCap{"claude", std::nullopt, std::nullopt}));
}

TEST(MachineSettingsRaw, EachCaseHasExactlyItsRawValue)
{
    for (const auto scope : {PauseScope::newWork, PauseScope::everything})
        EXPECT_EQ(pauseScopeFromRaw(raw(scope)), scope);
    for (const auto length : {PauseLength::hour, PauseLength::tonight, PauseLength::untilResumed})
        EXPECT_EQ(pauseLengthFromRaw(raw(length)), length);
    EXPECT_EQ(raw(PauseLength::tonight), "Until tomorrow");
    for (const std::string text : {"new work", "New work ", "Everything!", "1 Hour", "", "until I resume"}) {
        EXPECT_FALSE(pauseScopeFromRaw(text)) << text;
        EXPECT_FALSE(pauseLengthFromRaw(text)) << text;
    }
}

TEST(MachineSettingsProblems, OutOfBoundsValuesAndBadTagsAreNamedAndAGoodDraftHasNone)
{
    struct Row {
        std::string name;
        std::function<void(SettingsDraft&, Wire::Machine&)> change;
        std::vector<Problem> problems;
    };
    const std::vector<Row> rows = {
        {"seeded from nothing", [](SettingsDraft&, Wire::Machine&) {}, {}},
        {"team slots at the fixed count",
         [](SettingsDraft& d, Wire::Machine&) {
             d.automatic = false;
             d.capacity = 3;
             d.teamSlots = 3;
         },
         {}},
        {"sixteen sessions", [](SettingsDraft& d, Wire::Machine&) { d.automatic = false; d.capacity = 16; }, {}},
        {"seventeen sessions",
         [](SettingsDraft& d, Wire::Machine&) {
             d.automatic = false;
             d.capacity = 17;
         },
         {{Field::sessions, "Sessions at once go from 0 to 16."}}},
        {"team slots above the fixed count",
         [](SettingsDraft& d, Wire::Machine&) {
             d.automatic = false;
             d.capacity = 2;
             d.teamSlots = 3;
         },
         {{Field::teamSlots, "Team slots can't be more than the 2 sessions at once: lower the team slots or raise the sessions."}}},
        {"team slots above a machine that reports no count",
         [](SettingsDraft& d, Wire::Machine&) { d.teamSlots = 2; },
         {{Field::teamSlots, "Team slots can't be more than the 1 session at once: lower the team slots or raise the sessions."}}},
        {"team slots within the machine's own count",
         [](SettingsDraft& d, Wire::Machine& m) {
             m.capacity = 4;
             d.teamSlots = 4;
         },
         {}},
        {"load cap low", [](SettingsDraft& d, Wire::Machine&) { d.loadCap = 0.25; },
         {{Field::loadCap, "The load cap goes from 30% to 100% CPU."}}},
        {"load cap high", [](SettingsDraft& d, Wire::Machine&) { d.loadCap = 1.05; },
         {{Field::loadCap, "The load cap goes from 30% to 100% CPU."}}},
        {"load cap not a number", [](SettingsDraft& d, Wire::Machine&) { d.loadCap = std::nan(""); },
         {{Field::loadCap, "The load cap goes from 30% to 100% CPU."}}},
        {"caps at the ends", [](SettingsDraft& d, Wire::Machine&) { d.sessionCap = 0; d.weeklyCap = 1; }, {}},
        {"machine-wide cap above the plan", [](SettingsDraft& d, Wire::Machine&) { d.weeklyCap = 1.2; },
         {{Field::caps, "Plan limits go from 0% to 100% of the plan."}}},
        {"agent cap below nothing",
         [](SettingsDraft& d, Wire::Machine&) { d.agentCaps["claude"] = {"claude", -0.1, std::nullopt}; },
         {{Field::caps, "Plan limits go from 0% to 100% of the plan."}}},
        {"agent cap not a number",
         [](SettingsDraft& d, Wire::Machine&) { d.agentCaps["codex"] = {"codex", std::nullopt, std::nan("")}; },
         {{Field::caps, "Plan limits go from 0% to 100% of the plan."}}},
        {"empty own tag", [](SettingsDraft& d, Wire::Machine&) { d.extraTags = {"gpu", ""}; },
         {{Field::tags, "\"\": A tag can't be empty."}}},
        {"over-long own tag", [](SettingsDraft& d, Wire::Machine&) { d.extraTags = {std::string(33, 'a')}; },
         {{Field::tags, "\"" + std::string(33, 'a') + "\": Tags are at most 32 characters."}}},
        {"longest own tag", [](SettingsDraft& d, Wire::Machine&) { d.extraTags = {std::string(32, 'a')}; }, {}},
        {"own tag with capitals", [](SettingsDraft& d, Wire::Machine&) { d.extraTags = {"GPU"}; },
         {{Field::tags, "\"GPU\": Tags start with a letter or a digit."}}},
        {"own tag with an underscore", [](SettingsDraft& d, Wire::Machine&) { d.extraTags = {"big_disk"}; },
         {{Field::tags, "\"big_disk\": Tags use only lowercase letters a to z, digits and dashes."}}},
        {"own tag twice", [](SettingsDraft& d, Wire::Machine&) { d.extraTags = {"gpu", "arm", "gpu"}; },
         {{Field::tags, "\"gpu\" is there twice: remove one."}}},
        {"twenty-one own tags",
         [](SettingsDraft& d, Wire::Machine&) {
             for (int index = 0; index < 21; ++index)
                 d.extraTags.push_back("t" + std::to_string(index));
         },
         {{Field::tags, "A machine has at most 20 own tags: remove 1."}}},
        {"several at once, in the sheet's order",
         [](SettingsDraft& d, Wire::Machine&) {
             d.extraTags = {"-x"};
             d.loadCap = 0;
             d.teamSlots = 5;
         },
         {{Field::teamSlots, "Team slots can't be more than the 1 session at once: lower the team slots or raise the sessions."},
          {Field::loadCap, "The load cap goes from 30% to 100% CPU."},
          {Field::tags, "\"-x\": Tags start with a letter or a digit."}}},
    };
    for (const auto& row : rows) {
        auto bench = machine();
        auto draft = seed(bench);
        row.change(draft, bench);
        EXPECT_EQ(problems(draft, bench), row.problems) << row.name;
    }
}

TEST(MachineSettingsMessage, EachSaveSendsTheWholeRecordAsTheFactoryReadsIt)
{
    struct Row {
        std::string name;
        std::optional<Wire::MachineSettings> saved;
        std::vector<Wire::AgentUsage> usage;
        std::function<void(SettingsDraft&)> change;
        bool hasTeammates;
        std::string json;
    };
    Wire::MachineSettings pausedUntilLater;
    pausedUntilLater.paused = true;
    pausedUntilLater.pausedUntil = 1'800'000'000'000;
    pausedUntilLater.loadCap = 0.85;
    Wire::MachineSettings pausedForNewWork = pausedUntilLater;
    pausedForNewWork.pauseNew = true;
    pausedForNewWork.pausedUntil.reset();
    Wire::MachineSettings withCaps;
    withCaps.loadCap = 0.85;
    withCaps.agentCaps = {{"gone", 0.5, std::nullopt}, {"codex", std::nullopt, 0.6}};
    const std::string hourLater = std::to_string(ms(noon) + 3'600'000);
    const std::string tomorrowEight = std::to_string(ms(at(8, 0, utc)) + 86'400'000);
    const std::vector<Row> rows = {
        {"a machine with no settings, saved as seeded", std::nullopt, {}, [](SettingsDraft&) {}, false,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":false,"capsTeamOnly":false,"extraTags":[],"hiddenTags":[]},"handOff":false})"},
        {"a fixed count, lending and tags", std::nullopt, {},
         [](SettingsDraft& d) {
             d.automatic = false;
             d.capacity = 4;
             d.teamSlots = 2;
             d.lendIdle = true;
             d.loadCap = 0.7;
             d.sessionCap = 0.8;
             d.teamOnly = true;
             d.extraTags = {"zeta", "big-disk"};
             d.hiddenTags = {"gpu", "GPU", "arm64", "Zed"};
         },
         false,
         R"({"type":"machine.settings","machine":"m-1","settings":{"capacity":4,"teamSlots":2,"lendIdle":true,)"
         R"("loadCap":0.7,"paused":false,"sessionCap":0.8,"capsTeamOnly":true,"extraTags":["zeta","big-disk"],)"
         R"("hiddenTags":["GPU","Zed","arm64","gpu"]},"handOff":false})"},
        {"pausing everything for an hour with teammates' tasks here", std::nullopt, {},
         [](SettingsDraft& d) {
             d.paused = true;
             d.pauseScope = PauseScope::everything;
             d.pauseFor = PauseLength::hour;
         },
         true,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":true,"pausedUntil":)" + hourLater + R"(,"capsTeamOnly":false,"extraTags":[],"hiddenTags":[]},"handOff":true})"},
        {"pausing everything with the hand-off unticked", std::nullopt, {},
         [](SettingsDraft& d) {
             d.paused = true;
             d.pauseScope = PauseScope::everything;
             d.handOff = false;
         },
         true,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":true,"capsTeamOnly":false,"extraTags":[],"hiddenTags":[]},"handOff":false})"},
        {"pausing new work until tomorrow", std::nullopt, {},
         [](SettingsDraft& d) {
             d.paused = true;
             d.pauseFor = PauseLength::tonight;
         },
         true,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":true,"pausedUntil":)" + tomorrowEight + R"(,"pauseNew":true,"capsTeamOnly":false,"extraTags":[],)"
         R"("hiddenTags":[]},"handOff":false})"},
        {"already paused: the pause keeps its end whatever length is picked", pausedUntilLater, {},
         [](SettingsDraft& d) { d.pauseFor = PauseLength::hour; }, true,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":true,"pausedUntil":1800000000000,"capsTeamOnly":false,"extraTags":[],"hiddenTags":[]},"handOff":false})"},
        {"paused for new work, now everything: no end, handed off", pausedForNewWork, {},
         [](SettingsDraft& d) {
             d.pauseScope = PauseScope::everything;
             d.pauseFor = PauseLength::hour;
         },
         true,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":true,"capsTeamOnly":false,"extraTags":[],"hiddenTags":[]},"handOff":true})"},
        {"resuming", pausedUntilLater, {}, [](SettingsDraft& d) { d.paused = false; }, true,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":false,"capsTeamOnly":false,"extraTags":[],"hiddenTags":[]},"handOff":false})"},
        {"no readings: the saved per-agent caps go back unchanged", withCaps, {}, [](SettingsDraft&) {}, false,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":false,"agentCaps":[{"agent":"gone","session":0.5},{"agent":"codex","weekly":0.6}],)"
         R"("capsTeamOnly":false,"extraTags":[],"hiddenTags":[]},"handOff":false})"},
        {"readings: only reporting agents, in their order", withCaps, {usage("claude", {}), usage("codex", {})},
         [](SettingsDraft& d) { setSessionCap(d, "claude", 0.75); }, false,
         R"({"type":"machine.settings","machine":"m-1","settings":{"teamSlots":0,"lendIdle":false,"loadCap":0.85,)"
         R"("paused":false,"agentCaps":[{"agent":"claude","session":0.75},{"agent":"codex","weekly":0.6}],)"
         R"("capsTeamOnly":false,"extraTags":[],"hiddenTags":[]},"handOff":false})"},
    };
    for (const auto& row : rows) {
        auto bench = machine(row.saved);
        bench.usage = row.usage;
        auto draft = seed(bench);
        row.change(draft);
        const auto payload = message(draft, bench, row.hasTeammates, noon, utc);
        EXPECT_EQ(sentJSON(payload), boost::json::parse(row.json)) << row.name;
        EXPECT_EQ(Wire::encodeJSON(Wire::ClientMessage(payload)).value(),
                  boost::json::serialize(boost::json::parse(row.json)))
            << row.name;
    }
}

TEST(MachineSettingsMessage, LoweringTheSessionsUnderTheTeamSlotsIsAProblemNotASilentSend)
{
    auto bench = machine();
    auto draft = seed(bench);
    draft.automatic = false;
    draft.capacity = 4;
    draft.teamSlots = 3;
    EXPECT_TRUE(problems(draft, bench).empty());
    draft.capacity = 2;
    ASSERT_EQ(problems(draft, bench).size(), 1U);
    EXPECT_EQ(problems(draft, bench).front().field, Field::teamSlots);
    EXPECT_EQ(draft.teamSlots, 3U);
}

TEST(MachineSettingsPause, EndsAnHourLaterOrAtEightTheNextMorning)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    struct Row {
        std::string name;
        PauseLength length;
        QTimeZone zone;
        TimePoint now;
        std::optional<std::uint64_t> end;
    };
    const QDate tomorrow(2026, 12, 20);
    const auto eightOn = [&](const QDate& date, const QTimeZone& zone) {
        return std::uint64_t(QDateTime(date, QTime(8, 0), zone).toMSecsSinceEpoch());
    };
    const std::vector<Row> rows = {
        {"an hour", PauseLength::hour, utc, at(12, 0, utc), ms(at(12, 0, utc)) + 3'600'000},
        {"an hour across midnight", PauseLength::hour, berlin, at(23, 30, berlin), ms(at(23, 30, berlin)) + 3'600'000},
        {"tomorrow from just before eight", PauseLength::tonight, berlin, at(7, 59, berlin), eightOn(tomorrow, berlin)},
        {"tomorrow from eight", PauseLength::tonight, berlin, at(8, 0, berlin), eightOn(tomorrow, berlin)},
        {"tomorrow from late evening", PauseLength::tonight, berlin, at(23, 0, berlin), eightOn(tomorrow, berlin)},
        {"tomorrow in UTC", PauseLength::tonight, utc, at(0, 0, utc), eightOn(tomorrow, utc)},
        {"until resumed", PauseLength::untilResumed, utc, at(12, 0, utc), std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(pauseEnd(row.length, row.now, row.zone), row.end) << row.name;
    // The night the clocks go forward still ends at eight on the next morning.
    const QDateTime beforeSpring(QDate(2027, 3, 27), QTime(22, 0), berlin);
    EXPECT_EQ(pauseEnd(PauseLength::tonight, TimePoint(std::chrono::milliseconds(beforeSpring.toMSecsSinceEpoch())), berlin),
              eightOn(QDate(2027, 3, 28), berlin));
}

TEST(MachineSettingsPause, TeammatesTasksHandOffLabelAndHelp)
{
    const std::vector<ZezuzozTask> tasks = {
        task("T-1", "mira", "Mira Holt", "m-1"),
        task("T-2", "tester", "Tess Ter", "m-1"),
        task("T-3", "mira", "Mira Holt", "m-1", "reviewer"),
        task("T-4", "mira", "Mira Holt", "m-2"),
        task("T-5", std::nullopt, "Guest", "m-1", "planner"),
    };
    ZezuzozTask idle = task("T-6", "mira", "Mira Holt", "m-1");
    idle.worker.reset();
    auto all = tasks;
    all.push_back(idle);
    const auto teammates = teammatesTasks(all, machine());
    ASSERT_EQ(teammates.size(), 2U);
    EXPECT_EQ(teammates[0].id, "T-1");
    EXPECT_EQ(teammates[1].id, "T-5");
    EXPECT_EQ(handOffLabel({teammates[0]}), "Hand off Mira's task (T-1)");
    EXPECT_EQ(handOffLabel({tasks[0], tasks[4], tasks[3]}), "Hand off 3 teammates' tasks (T-1, T-5, T-4)");

    const std::string newWorkHelp = "No new tasks start here. Tasks already on this machine keep going through planning, "
                                    "building and review until they're done.";
    const std::string handOffHelp = "Their work so far is pushed and they carry on on another machine. Your own sessions "
                                    "finish what they're doing; nothing else starts here while it's paused.";
    const std::string stopHelp = "Running sessions finish what they're doing; no session of any kind starts here while "
                                 "it's paused, not even for tasks already here.";
    Wire::MachineSettings pausedAll;
    pausedAll.paused = true;
    struct Row {
        std::string name;
        bool paused;
        PauseScope scope;
        bool handOff;
        bool hasTeammates;
        std::optional<Wire::MachineSettings> saved;
        std::string help;
    };
    const std::vector<Row> rows = {
        {"not paused", false, PauseScope::everything, true, true, std::nullopt, stopHelp},
        {"new work", true, PauseScope::newWork, true, true, std::nullopt, newWorkHelp},
        {"everything, handed off", true, PauseScope::everything, true, true, std::nullopt, handOffHelp},
        {"everything, kept", true, PauseScope::everything, false, true, std::nullopt, stopHelp},
        {"everything, nobody else's", true, PauseScope::everything, true, false, std::nullopt, stopHelp},
        {"already paused for everything", true, PauseScope::everything, true, true, pausedAll, stopHelp},
    };
    for (const auto& row : rows) {
        const auto bench = machine(row.saved);
        auto draft = seed(bench);
        draft.paused = row.paused;
        draft.pauseScope = row.scope;
        draft.handOff = row.handOff;
        EXPECT_EQ(pauseHelp(draft, bench, row.hasTeammates), row.help) << row.name;
        EXPECT_EQ(handsOff(draft, bench, row.hasTeammates), row.help == handOffHelp) << row.name;
    }
}

TEST(MachineSettingsTags, TypedTagsAreTrimmedLowercasedOrRefusedWithAReason)
{
    struct Row {
        std::string typed;
        std::optional<std::string> cleaned;
        std::optional<std::string> refusal;
    };
    const std::vector<Row> rows = {
        {"  GPU\t", "gpu", std::nullopt},
        {"big-disk", "big-disk", std::nullopt},
        {"arm64-", "arm64-", std::nullopt},
        {"9x", "9x", std::nullopt},
        {std::string(32, 'z'), std::string(32, 'z'), std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"big disk", std::nullopt, "Tags use only lowercase letters a to z, digits and dashes."},
        {"-gpu", std::nullopt, "Tags start with a letter or a digit."},
        {"big_disk", std::nullopt, "Tags use only lowercase letters a to z, digits and dashes."},
        {"\xc3\xbc" "ber", std::nullopt, "Tags start with a letter or a digit."},
        {"gpu\n", std::nullopt, "Tags use only lowercase letters a to z, digits and dashes."},
        {std::string(33, 'z'), std::nullopt, "Tags are at most 32 characters."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(cleanedTag(row.typed, {}), row.cleaned) << row.typed;
        EXPECT_EQ(tagRefusal(row.typed, {}), row.refusal) << row.typed;
    }
    const std::vector<std::string> twenty(20, "t");
    EXPECT_FALSE(cleanedTag("gpu", twenty));
    EXPECT_EQ(tagRefusal("", twenty), "A machine has at most 20 own tags.");
}

TEST(MachineSettingsTags, AddingRemovingAndHiding)
{
    auto draft = seed(machine());
    draft.newTag = " GPU ";
    addTag(draft);
    EXPECT_EQ(draft.extraTags, (std::vector<std::string>{"gpu"}));
    EXPECT_EQ(draft.newTag, "");
    draft.newTag = "gpu";
    addTag(draft);
    EXPECT_EQ(draft.extraTags, (std::vector<std::string>{"gpu"}));
    EXPECT_EQ(draft.newTag, "");
    draft.newTag = "bad tag";
    addTag(draft);
    EXPECT_EQ(draft.newTag, "bad tag");
    EXPECT_EQ(draft.extraTags.size(), 1U);
    draft.extraTags.push_back("gpu");
    removeTag(draft, "gpu");
    EXPECT_TRUE(draft.extraTags.empty());
    toggleHidden(draft, "arm64");
    EXPECT_TRUE(draft.hiddenTags.contains("arm64"));
    toggleHidden(draft, "arm64");
    EXPECT_FALSE(draft.hiddenTags.contains("arm64"));
}

TEST(MachineSettingsSlots, SessionsLoadAndTheirTexts)
{
    auto bench = machine();
    EXPECT_EQ(automaticSessionsText(bench), "1 (from 0 cores)");
    EXPECT_FALSE(machineLoad(bench));
    EXPECT_EQ(sessionBound(seed(bench), bench), 1U);
    bench.capacity = 3;
    bench.health = Wire::Health{};
    bench.health->cores = 4;
    bench.health->load1 = 6;
    EXPECT_EQ(automaticSessionsText(bench), "3 (from 4 cores)");
    EXPECT_DOUBLE_EQ(*machineLoad(bench), 1.0);
    bench.health->cores = 0;
    bench.health->load1 = 0.5;
    EXPECT_DOUBLE_EQ(*machineLoad(bench), 0.5);
    EXPECT_EQ(loadLineText(0.42, 0.85), "Load right now: 42%");
    EXPECT_EQ(loadLineText(0.85, 0.85), "Load right now: 85% · not taking teammates' work");
    EXPECT_EQ(loadCapText(0.85), "85% CPU");
    EXPECT_EQ(teamSlotsText(0), "None: only your tasks");
    EXPECT_EQ(teamSlotsText(2), "2");
}

TEST(MachineSettingsLimits, ReadingsCapsAndTheirTexts)
{
    const auto account = usage("claude", {reading("7d", 30, "Opus"), reading("5h", 45, "x"), reading("7d", 20), reading("5h", 99)});
    EXPECT_DOUBLE_EQ(sessionReading(account)->usedPercent, 45);
    EXPECT_DOUBLE_EQ(weekReading(account)->usedPercent, 20);
    EXPECT_FALSE(weekReading(usage("codex", {reading("7d", 30, "Opus")})));

    struct Row {
        std::optional<double> cap;
        double used;
        std::string capText;
        std::string status;
        bool reached;
    };
    const std::vector<Row> rows = {
        {std::nullopt, 0.454, "No limit", "Now 45% · resets 14:00", false},
        {0.8, 0.45, "Stop at 80%", "Now 45% · resets 14:00 · leaves 20% for you", false},
        {0.8, 0.85, "Stop at 80%", "Already at 85%, so no new work starts here until it resets 14:00.", true},
        {0.8, 0.8, "Stop at 80%", "Already at 80%, so no new work starts here until it resets 14:00.", true},
        {0.55, 0.1, "Stop at 55%", "Now 10% · resets 14:00 · leaves 45% for you", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(readingCapText(row.cap), row.capText);
        EXPECT_EQ(readingStatus(row.cap, row.used, "14:00"), row.status);
        EXPECT_EQ(capReached(row.cap, row.used), row.reached);
    }
    EXPECT_EQ(machineCapText(std::nullopt), "No cap");
    EXPECT_EQ(machineCapText(0.7), "70%");
    EXPECT_DOUBLE_EQ(sliderCap(0.2), 0.3);
    EXPECT_DOUBLE_EQ(sliderCap(0.82), 0.8);
    EXPECT_DOUBLE_EQ(sliderCap(1.4), 1.0);

    auto draft = seed(machine());
    setSessionCap(draft, "codex", 0.6);
    setWeeklyCap(draft, "codex", 0.9);
    setSessionCap(draft, "codex", std::nullopt);
    EXPECT_EQ(capsOf(draft, "codex"), (Wire::AgentCap{"codex", std::nullopt, 0.9}));
    EXPECT_EQ(capsOf(draft, "claude"), (Wire::AgentCap{"claude", std::nullopt, std::nullopt}));
}

TEST(MachineSettingsSummary, OneLinePerCappedAccountWithAReading)
{
    struct Row {
        std::string name;
        std::vector<Wire::AgentUsage> usage;
        std::function<void(SettingsDraft&)> change;
        std::string headline;
        std::vector<std::string> lines;
    };
    const std::string none = "No limits: the factory can use all of your plan on Workbench.";
    const std::vector<Row> rows = {
        {"no readings, whatever the machine-wide caps", {}, [](SettingsDraft& d) { d.sessionCap = 0.5; }, none, {}},
        {"one capped session", {usage("claude", {reading("5h", 45.4)})},
         [](SettingsDraft& d) { setSessionCap(d, "claude", 0.8); }, "Workbench stops taking new work",
         {"Claude Code: when the 5-hour session reaches 80% (now 45%)"}},
        {"session and week, halves rounded up, team only", {usage("codex", {reading("5h", 45.5), reading("7d", 10.5)})},
         [](SettingsDraft& d) {
             setSessionCap(d, "codex", 0.8);
             setWeeklyCap(d, "codex", 0.9);
             d.teamOnly = true;
         },
         "Workbench stops taking new team work",
         {"Codex: when the 5-hour session reaches 80% (now 46%) or the week reaches 90% (now 11%)"}},
        {"a cap without its reading", {usage("claude", {reading("7d", 30, "Opus")})},
         [](SettingsDraft& d) { setWeeklyCap(d, "claude", 0.8); }, none, {}},
    };
    for (const auto& row : rows) {
        auto bench = machine();
        bench.usage = row.usage;
        auto draft = seed(bench);
        row.change(draft);
        EXPECT_EQ(summaryHeadline(draft, bench), row.headline) << row.name;
        EXPECT_EQ(summaryLines(draft, bench), row.lines) << row.name;
    }
}

} // namespace machinesettingsrulestest
