// What the machines screen, the queue and the task page ask of the machines model: fleet figures,
// a task's session, the queued ids, and stranded work with and without a factory.

#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>

namespace statetest {
namespace machinesmodelquestionstest {
namespace {

class MachinesModelQuestions : public TaskActionFixture {
protected:
    void changeSeed(const std::string& id, const std::function<void(Machine&)>& change)
    {
        auto machines = state().demo().machines();
        for (Machine& machine : machines)
            if (machine.id == id)
                change(machine);
        state().demo().setMachines(std::move(machines));
    }
};

TEST_F(MachinesModelQuestions, TheFleetCountsReachableMachinesPausedOnesIncluded)
{
    EXPECT_EQ(state().demo().fleet(), (FleetFigures{11, 7, 10, 7}));
    changeSeed("zezuzoz-mini", [](Machine& m) { m.pause = Machine::Pause{}; });
    EXPECT_EQ(state().demo().fleet(), (FleetFigures{11, 7, 10, 7}));
    changeSeed("zezuzoz-mini", [](Machine& m) { m.status = Machine::Sleeping{}; });
    EXPECT_EQ(state().demo().fleet(), (FleetFigures{7, 3, 6, 3}));
    changeSeed("oskar-mbp", [](Machine& m) { m.status = Machine::OnBattery{}; });
    EXPECT_EQ(state().demo().fleet(), (FleetFigures{9, 4, 7, 4}));
    state().demo().setMachines({});
    EXPECT_EQ(state().demo().fleet(), FleetFigures{});
}

TEST_F(MachinesModelQuestions, ATasksSessionIsItsFirstWorkingOneAndNeverAReview)
{
    const auto found = state().demo().sessionFor("ATL-144");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->machine.id, "zezuzoz-mini");
    EXPECT_EQ(found->session.kind, Session::Kind::team);
    EXPECT_FALSE(state().demo().sessionFor("ATL-150"));
    EXPECT_FALSE(state().demo().sessionFor("NOPE-1"));
    // The task page and the session pane ask the same walk.
    for (const std::string id : {"ATL-144", "ATL-150", "DOC-7", "NOPE-1"}) {
        const SessionScript::Placement where = state().demo().sessionPlacement(id);
        const auto session = state().demo().sessionFor(id);
        ASSERT_EQ(where.machine != nullptr, session.has_value()) << id;
        if (session)
            EXPECT_EQ(where.machine->id, session->machine.id) << id;
    }
    EXPECT_EQ(state().demo().queuedIDs(), (std::set<std::string>{"BIL-95", "ONB-25", "PRF-15"}));
}

TEST_F(MachinesModelQuestions, StrandedWorkIsTheLocalModelsOnlyWhileNoFactoryIsSignedIn)
{
    const auto stranded = state().demo().stranded("DOC-7");
    ASSERT_TRUE(stranded);
    EXPECT_EQ(stranded->machine.id, "oskar-mbp");
    EXPECT_EQ(stranded->session.stranded->autoResumeIn, "3m");
    EXPECT_FALSE(state().demo().stranded("ATL-144"));
    EXPECT_FALSE(state().demo().liveStranded("DOC-7"));

    goLiveWith();
    EXPECT_FALSE(state().demo().stranded("DOC-7"));
}

Wire::Machine liveMachine(std::string id, bool online)
{
    Wire::Machine machine;
    machine.id = id;
    machine.name = id + " (Linnea's)";
    machine.owner = "tester";
    machine.online = online;
    machine.lastSeen = 1'700'000'000'000;
    return machine;
}

Wire::Machine pausedMachine(std::string id, std::optional<bool> pauseNew)
{
    Wire::Machine machine = liveMachine(std::move(id), true);
    machine.settings = Wire::MachineSettings{};
    machine.settings->paused = true;
    machine.settings->pauseNew = pauseNew;
    return machine;
}

Wire::Task liveTask(std::string id, std::optional<std::string> machine, Wire::TaskState state = Wire::TaskState::building)
{
    Wire::Task task = livetest::task(std::move(id));
    task.machine = std::move(machine);
    task.state = state;
    return task;
}

TEST_F(MachinesModelQuestions, SignedInALiveTaskKnowsWhyItsMachineIsGone)
{
    auto first = livetest::snapshot();
    first.machines = {liveMachine("up", true), liveMachine("down", false), pausedMachine("held", std::nullopt),
                      pausedMachine("held-false", false), pausedMachine("new-only", true)};
    Wire::Task raised = liveTask("raised", "down");
    raised.hand = Wire::Hand{};
    raised.hand->assignee = "tester";
    first.tasks = {liveTask("removed", "gone"), liveTask("offline", "down"), liveTask("paused", "held"),
                   liveTask("pausedToo", "held-false"), liveTask("newOnly", "new-only"), liveTask("fine", "up"),
                   liveTask("nowhere", std::nullopt), liveTask("planning", "down", Wire::TaskState::planning),
                   liveTask("reviewing", "down", Wire::TaskState::reviewing), liveTask("merged", "down", Wire::TaskState::merged),
                   liveTask("drafting", "down", Wire::TaskState::drafting), raised};
    goLiveWith(first);
    struct Row {
        const char* task;
        std::optional<LiveStranding> answer;
    };
    const std::optional<LiveStranding> wentOffline = LiveStranding{"down (Linnea's)", "went offline", 1'700'000'000'000};
    const std::vector<Row> rows{
        {"removed", LiveStranding{"gone", "was removed", std::nullopt}},
        {"offline", wentOffline},
        {"paused", LiveStranding{"held (Linnea's)", "was paused", std::nullopt}},
        {"pausedToo", LiveStranding{"held-false (Linnea's)", "was paused", std::nullopt}},
        {"newOnly", std::nullopt},
        {"fine", std::nullopt},
        {"nowhere", std::nullopt},
        {"planning", wentOffline},
        {"reviewing", wentOffline},
        {"merged", std::nullopt},
        {"drafting", std::nullopt},
        {"raised", std::nullopt},
        {"unknown", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(state().demo().liveStranded(row.task), row.answer) << row.task;
}

} // namespace
} // namespace machinesmodelquestionstest
} // namespace statetest
