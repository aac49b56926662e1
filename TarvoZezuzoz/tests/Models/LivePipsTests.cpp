// The live pips' rules: which sessions serve teammates, how many slots are shared, each pip's tone,
// and the cap on drawn pips whatever count the server sends.

#include <TarvoZezuzoz/Models/LivePips.h>

#include <gtest/gtest.h>

namespace livepipstest {

using namespace LivePipRules;

Wire::LiveSession onTask(std::optional<std::string> taskID, std::optional<Wire::AgentState> state = std::nullopt)
{
    Wire::LiveSession live;
    live.session.id = "s-" + taskID.value_or("none");
    live.session.taskId = std::move(taskID);
    if (state) {
        live.activity = Wire::Activity{};
        live.activity->state = *state;
    }
    return live;
}

Wire::Task ownedBy(std::string id, std::string owner)
{
    Wire::Task task;
    task.id = std::move(id);
    task.owner = std::move(owner);
    return task;
}

Wire::Machine machineWith(std::vector<Wire::LiveSession> sessions, std::optional<Wire::MachineSettings> settings = std::nullopt,
                          std::optional<std::uint32_t> capacity = std::nullopt)
{
    Wire::Machine machine;
    machine.id = "m1";
    machine.owner = "ann";
    machine.online = true;
    machine.sessions = std::move(sessions);
    machine.settings = std::move(settings);
    machine.capacity = capacity;
    return machine;
}

Wire::MachineSettings slotsOf(std::uint32_t teamSlots, bool lendIdle, std::optional<std::uint32_t> capacity = std::nullopt)
{
    Wire::MachineSettings settings;
    settings.teamSlots = teamSlots;
    settings.lendIdle = lendIdle;
    settings.capacity = capacity;
    return settings;
}

const std::vector<Wire::Task> tasks{ownedBy("mine", "ann"), ownedBy("theirs", "bo"), ownedBy("theirs", "ann")};

TEST(LivePips, TeamSessionsAreThoseNotOnTheOwnersTask)
{
    const Wire::Machine machine = machineWith({onTask("mine"), onTask("theirs"), onTask(std::nullopt), onTask("unknown")});
    std::vector<std::string> ids;
    for (const Wire::LiveSession& live : teamSessions(machine, ownersIn(tasks)))
        ids.push_back(live.session.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"s-theirs", "s-none", "s-unknown"}));
}

TEST(LivePips, SharedCount)
{
    struct Case {
        const char* name;
        Wire::Machine machine;
        std::uint64_t count;
    };
    const std::vector<Wire::LiveSession> twoOwn{onTask("mine"), onTask("mine")};
    const Case cases[] = {
        {"no settings", machineWith({}), 0},
        {"not lending", machineWith(twoOwn, slotsOf(2, false), 8), 2},
        {"lending, machine capacity", machineWith(twoOwn, slotsOf(1, true, 4), 8), 6},
        {"lending, settings capacity", machineWith(twoOwn, slotsOf(1, true, 4)), 2},
        {"lending, no capacity", machineWith(twoOwn, slotsOf(3, true)), 3},
        {"own beyond capacity", machineWith({onTask("mine"), onTask("mine"), onTask("mine")}, slotsOf(1, true), 2), 1},
        {"team sessions are not own", machineWith({onTask("theirs"), onTask(std::nullopt)}, slotsOf(0, true), 3), 3},
        {"huge capacity", machineWith({}, slotsOf(0, true), 4'000'000'000u), 4'000'000'000u},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(sharedCount(each.machine, ownersIn(tasks)), each.count);
    }
}

TEST(LivePips, ToneFollowsTheAgentUnlessTheMachineIsOffline)
{
    struct Case {
        std::optional<Wire::AgentState> state;
        bool online;
        Tone tone;
    };
    const Case cases[] = {
        {Wire::AgentState::working, true, Tone::building},
        {Wire::AgentState::waiting, true, Tone::awaitingApproval},
        {Wire::AgentState::done, true, Tone::merged},
        {Wire::AgentState::idle, true, Tone::drafting},
        {Wire::AgentState::other("compacting"), true, Tone::drafting},
        {std::nullopt, true, Tone::drafting},
        {Wire::AgentState::working, false, Tone::faint},
    };
    for (const Case& each : cases) {
        Wire::Machine machine = machineWith({onTask("mine", each.state)});
        machine.online = each.online;
        SCOPED_TRACE(each.state ? std::string(each.state->rawValue()) : "no activity");
        EXPECT_EQ(tone(machine, machine.sessions.front()), each.tone);
    }
}

TEST(LivePips, SessionRowShowsARingWhenEmptyAndAtMostSix)
{
    EXPECT_EQ(sessionRow(machineWith({})), (Row{{Pip{Shape::ring, Tone::faint}}, 0}));
    const Row many = sessionRow(machineWith(std::vector<Wire::LiveSession>(9, onTask("mine", Wire::AgentState::working))));
    EXPECT_EQ(many.pips.size(), sessionPips);
    EXPECT_EQ(many.pips.front(), (Pip{Shape::filled, Tone::building}));
    EXPECT_EQ(many.more, 0u);
}

TEST(LivePips, SharedRowFillsTeamSlotsAndCapsWhatIsDrawn)
{
    struct Case {
        const char* name;
        Wire::Machine machine;
        std::size_t drawn;
        std::size_t filled;
        std::uint64_t more;
    };
    const Case cases[] = {
        {"none shared", machineWith({onTask("theirs")}), 0, 0, 0},
        {"three slots, one used", machineWith({onTask("theirs", Wire::AgentState::waiting), onTask("mine")}, slotsOf(3, false)), 3, 1, 0},
        {"more team sessions than slots", machineWith({onTask("theirs"), onTask(std::nullopt)}, slotsOf(1, false)), 1, 1, 0},
        {"huge count from the server", machineWith({}, slotsOf(0, true), 4'000'000'000u), sharedPipCap, 0, 4'000'000'000u - sharedPipCap},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const Row row = sharedRow(each.machine, ownersIn(tasks));
        EXPECT_EQ(row.pips.size(), each.drawn);
        EXPECT_EQ(std::size_t(std::ranges::count(row.pips, Shape::filled, &Pip::shape)), each.filled);
        EXPECT_EQ(std::size_t(std::ranges::count(row.pips, Shape::openSlot, &Pip::shape)), each.drawn - each.filled);
        EXPECT_EQ(row.more, each.more);
    }
}

} // namespace livepipstest
