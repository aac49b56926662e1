// The rules of the signed-in machines screen: narrow layout, the counts, the waiting queue and its
// "Run now", the session a new-session request turned into, and the start-up session.

#include <TarvoZezuzoz/Models/Machines/MachinesScreenRules.h>

#include <gtest/gtest.h>

namespace machinesscreenrulestest {

using namespace MachinesScreenRules;

Wire::LiveSession session(std::string id, std::optional<Wire::AgentState> state = std::nullopt)
{
    Wire::LiveSession live;
    live.session.id = std::move(id);
    live.session.agent = "claude";
    if (state) {
        live.activity = Wire::Activity{};
        live.activity->state = *state;
    }
    return live;
}

Wire::Machine machine(std::string id, bool online, std::vector<Wire::LiveSession> sessions = {})
{
    Wire::Machine made;
    made.id = std::move(id);
    made.online = online;
    made.sessions = std::move(sessions);
    return made;
}

Wire::Task task(std::string id, std::optional<std::string> waiting, std::uint64_t updatedAt = 0, bool working = false,
                Wire::TaskState state = Wire::TaskState::building)
{
    Wire::Task made;
    made.id = std::move(id);
    made.waiting = std::move(waiting);
    made.updatedAt = updatedAt;
    made.state = state;
    if (working)
        made.worker = Wire::Worker{};
    return made;
}

TEST(MachinesScreenLayout, NarrowWhenTheColumnHasLessThan960)
{
    struct Row {
        const char* name;
        double window;
        double sidebar;
        bool panel;
        bool narrow;
    };
    const std::vector<Row> rows = {
        {"wide window, panel hidden", 1400, 250, false, false},
        {"wide window, panel shown", 1400, 250, true, true},
        {"under 1180 the panel takes nothing", 1100, 100, true, false},
        {"under 1180 with the sidebar", 1100, 250, true, true},
        {"exactly 960 left is wide", 1210, 250, false, false},
        {"one short of 960 is narrow", 1209, 250, false, true},
        {"panel from exactly 1180", 1180, 0, true, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isNarrow(row.window, row.sidebar, row.panel), row.narrow) << row.name;
        EXPECT_EQ(sidePadding(row.narrow), row.narrow ? 24 : 40) << row.name;
        EXPECT_EQ(cardColumns(row.narrow), row.narrow ? 1 : 2) << row.name;
    }
}

TEST(MachinesScreenTexts, SubtitleNamesTheOrganisationOrThisFactory)
{
    EXPECT_EQ(subtitle("acme"),
              "The machines enrolled in acme. Sessions run in tmux on each machine and stream here; open one to watch or type into it.");
    EXPECT_EQ(subtitle(""),
              "The machines enrolled in this factory. Sessions run in tmux on each machine and stream here; open one to watch or type "
              "into it.");
    EXPECT_EQ(queueTitle(3), "Waiting for a slot \u00B7 3");
}

TEST(MachinesScreenStats, CountOnlyOnlineMachinesSessions)
{
    using State = Wire::AgentState;
    struct Row {
        const char* name;
        std::vector<Wire::Machine> machines;
        std::vector<Wire::EndCause> ends;
        Stats stats;
        std::vector<StatPill> pills;
    };
    const std::vector<Row> rows = {
        {"nothing", {}, {}, {0, 0, 0, 0, 0}, {{"0/0", "online", StatTone::online}, {"0", "sessions", StatTone::sessions}}},
        {"one session says session",
         {machine("a", true, {session("s1")})},
         {},
         {1, 1, 1, 0, 0},
         {{"1/1", "online", StatTone::online}, {"1", "session", StatTone::sessions}}},
        {"two of three online; offline sessions count nowhere",
         {machine("a", true, {session("s1", State::waiting), session("s2", State::working)}), machine("b", false, {session("s3", State::waiting)}),
          machine("c", true)},
         {},
         {2, 3, 2, 1, 0},
         {{"2/3", "online", StatTone::online}, {"2", "sessions", StatTone::sessions}, {"1", "waiting on someone", StatTone::waiting}}},
        {"exited and killed are expected",
         {machine("a", true)},
         {Wire::EndCause::exited, Wire::EndCause::killed},
         {1, 1, 0, 0, 0},
         {{"1/1", "online", StatTone::online}, {"0", "sessions", StatTone::sessions}}},
        {"out of memory and an unknown cause are not",
         {machine("a", true)},
         {Wire::EndCause::exited, Wire::EndCause::outOfMemory, Wire::EndCause::fromRaw("meteor")},
         {1, 1, 0, 0, 2},
         {{"1/1", "online", StatTone::online}, {"0", "sessions", StatTone::sessions}, {"2", "ended unexpectedly", StatTone::unexpected}}},
    };
    for (const Row& row : rows) {
        const Stats counted = stats(row.machines, row.ends);
        EXPECT_EQ(counted, row.stats) << row.name;
        EXPECT_EQ(statPills(counted), row.pills) << row.name;
    }
}

TEST(MachinesScreenQueue, WorkerlessWaitingTasksOldestFirstStable)
{
    const std::vector<Wire::Task> tasks = {
        task("T-1", "Waiting for a free slot", 30),
        task("T-2", std::nullopt, 10),
        task("T-3", "Waiting for a free slot", 20, true),
        task("T-4", "Waiting for review", 20),
        task("T-5", "Waiting for a machine", 30),
        task("T-6", "Waiting for a free slot", 5),
    };
    std::vector<const Wire::Task*> pointers;
    for (const Wire::Task& each : tasks)
        pointers.push_back(&each);
    std::vector<std::string> ids;
    for (const Wire::Task* queued : waitingQueue(pointers))
        ids.push_back(queued->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"T-6", "T-4", "T-1", "T-5"}));
}

TEST(MachinesScreenQueue, RunNowOnlyForPlanningOrBuildingHeldForAFreeSlot)
{
    using S = Wire::TaskState;
    const std::vector<std::tuple<const char*, S, std::string, bool>> rows = {
        {"building, free slot", S::building, "Waiting for a free slot on studio", true},
        {"planning, free slot", S::planning, "no free slot", true},
        {"capital F is another text", S::building, "Waiting for a Free slot", false},
        {"backlog never", S::backlog, "Waiting for a free slot", false},
        {"reviewing never", S::reviewing, "Waiting for a free slot", false},
        {"other words", S::building, "Waiting for a machine", false},
    };
    for (const auto& [name, state, waiting, offered] : rows)
        EXPECT_EQ(offersRunNow(task("T", waiting, 0, false, state)), offered) << name;
    EXPECT_FALSE(offersRunNow(task("T", std::nullopt)));
}

TEST(MachinesScreenSessions, NewSessionIsTheFirstUnknownInOrder)
{
    const Wire::Machine studio = machine("m", true, {session("old"), session("new1"), session("new2")});
    EXPECT_EQ(newSession(studio, {"old"}), "new1");
    EXPECT_EQ(newSession(studio, {"old", "new1", "new2"}), std::nullopt);
    EXPECT_EQ(newSession(machine("m", true), {}), std::nullopt);
    EXPECT_EQ(sessionIDs(studio), (std::set<std::string>{"old", "new1", "new2"}));
}

TEST(MachinesScreenSessions, FirstSessionOfTheFirstMachineWithOneOnlineOrNot)
{
    EXPECT_EQ(firstSession({}), std::nullopt);
    EXPECT_EQ(firstSession({machine("a", true), machine("b", false, {session("s1"), session("s2")}), machine("c", true, {session("s3")})}),
              (SessionRef{"b", "s1"}));
    const std::vector<std::pair<std::optional<std::string>, bool>> values = {
        {"first", true}, {"First", false}, {"first ", false}, {"", false}, {std::nullopt, false}, {"last", false}};
    for (const auto& [value, opens] : values)
        EXPECT_EQ(opensFirstSession(value), opens) << value.value_or("(none)");
}

} // namespace machinesscreenrulestest
