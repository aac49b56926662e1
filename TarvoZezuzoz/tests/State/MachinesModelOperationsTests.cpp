// The local machines model's actions on the app state: what each changes, the toasts it shows in
// order, and the dispatcher run at its end; the two actions that reach a signed-in factory.

#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/LocalDispatch.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace machinesmodeltest {
namespace {

using SlotKind = Session::Kind;

Session slot(std::string taskID, SlotKind kind, bool isReview = false)
{
    return Session{std::move(taskID), kind, "5m", isReview, std::nullopt};
}

Machine localMachine(std::string id, const Agent& owner, int capacity, int teamSlots, std::vector<Session> sessions = {})
{
    Machine machine;
    machine.id = std::move(id);
    machine.owner = owner;
    machine.capacity = capacity;
    machine.teamSlots = teamSlots;
    machine.sessions = std::move(sessions);
    machine.load = 0.2;
    machine.loadCap = 0.85;
    return machine;
}

ZezuzozTask ownedTask(std::string id, const Agent& owner, bool shareable, std::optional<Agent> agent = std::nullopt)
{
    ZezuzozTask task = sampleTask(std::move(id), TaskState::planning);
    task.owner = owner;
    task.shareable = shareable;
    task.agent = std::move(agent);
    return task;
}

QueuedTask waiting(std::string taskID)
{
    return QueuedTask{std::move(taskID), std::nullopt, "3m"};
}

const Agent builderAgent{"Tarvo-4", {}, false, std::nullopt, false};

class MachinesModelOperations : public TaskActionFixture {
protected:
    // Demo mode over these tasks, machines and queue; every toast shown from now on is kept.
    void useModel(std::vector<ZezuzozTask> tasks, std::vector<Machine> machines, std::vector<QueuedTask> queue = {})
    {
        useTasks(std::move(tasks));
        state().demo().setMachines(std::move(machines));
        state().demo().setQueue(std::move(queue));
        keepToasts();
    }

    void keepToasts()
    {
        m_toasts.clear();
        if (std::exchange(m_keeping, true))
            return;
        QObject::connect(&state(), &AppState::toastChanged, &state(), [this] {
            if (state().toast())
                m_toasts.push_back(state().toast()->text);
        });
    }

    const Machine& machineNamed(const std::string& id)
    {
        const Machine* found = state().demo().machine(id);
        if (!found) {
            ADD_FAILURE() << "no machine " << id;
            static const Machine none;
            return none;
        }
        return *found;
    }

    std::vector<std::string> queuedOrder()
    {
        std::vector<std::string> ids;
        for (const QueuedTask& queued : state().demo().queue())
            ids.push_back(queued.taskID);
        return ids;
    }

    std::vector<std::string> m_toasts;

private:
    bool m_keeping = false;
};

// Unknown machines ----------------------------------------------------------------------------------

struct UnknownMachineRow {
    const char* name;
    std::function<void(AppState&)> act;
};

class MachinesModelUnknownMachine : public MachinesModelOperations, public ::testing::WithParamInterface<UnknownMachineRow> {};

TEST_P(MachinesModelUnknownMachine, ChangesNothingAndSaysNothing)
{
    useModel({ownedTask("MINE-1", ZezuzozData::me(), false)}, {localMachine("mini", ZezuzozData::me(), 0, 0)}, {waiting("MINE-1")});
    const auto machines = state().demo().machines();
    const auto told = count(state().demo(), &DemoOrganisation::machinesChanged);
    GetParam().act(state());
    EXPECT_EQ(state().demo().machines(), machines);
    EXPECT_EQ(*told, 0);
    EXPECT_EQ(queuedOrder(), std::vector<std::string>{"MINE-1"});
    EXPECT_TRUE(m_toasts.empty());
}

INSTANTIATE_TEST_SUITE_P(Actions, MachinesModelUnknownMachine,
    ::testing::Values(UnknownMachineRow{"TeamSlots", [](AppState& s) { s.demo().setTeamSlots("nope", 2); }},
                      UnknownMachineRow{"LendIdle", [](AppState& s) { s.demo().setLendIdle("nope", true); }},
                      UnknownMachineRow{"Pause", [](AppState& s) { s.demo().pauseMachine("nope", "1:15 AM", true); }},
                      UnknownMachineRow{"Resume", [](AppState& s) { s.demo().resumeMachine("nope"); }},
                      UnknownMachineRow{"Offline", [](AppState& s) { s.demo().toggleOffline("nope"); }},
                      UnknownMachineRow{"ResumeElsewhereWithoutASession", [](AppState& s) { s.demo().resumeElsewhere("MINE-1"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Team slots and lending --------------------------------------------------------------------------------

TEST_F(MachinesModelOperations, TeamSlotsStayBetweenNoneAndWhatPersonalAndLentSessionsLeave)
{
    struct Row {
        const char* name;
        std::vector<Session> sessions;
        int to;
        int teamSlots;
    };
    const std::vector<Row> rows{
        {"Negative", {}, -3, 0},
        {"Within", {}, 2, 2},
        {"AboveCapacity", {}, 10, 4},
        {"APersonalAndALentSessionKeepTwoSlots", {slot("P", SlotKind::personal), slot("L", SlotKind::lent)}, 10, 2},
        {"TeamSessionsDoNotLimitTeamSlots", {slot("T", SlotKind::team), slot("U", SlotKind::team)}, 10, 4},
    };
    for (const Row& row : rows) {
        useModel({}, {localMachine("mini", ZezuzozData::me(), 4, 1, row.sessions)});
        state().demo().setTeamSlots("mini", row.to);
        EXPECT_EQ(machineNamed("mini").teamSlots, row.teamSlots) << row.name;
        EXPECT_TRUE(m_toasts.empty()) << row.name;
    }
}

TEST_F(MachinesModelOperations, OpeningATeamSlotStartsATeammatesShareableTask)
{
    useModel({ownedTask("MATE-1", ZezuzozData::oskar(), true)}, {localMachine("mini", ZezuzozData::me(), 2, 0)}, {waiting("MATE-1")});
    state().demo().setTeamSlots("mini", 1);
    EXPECT_EQ(machineNamed("mini").sessions, (std::vector<Session>{Session{"MATE-1", SlotKind::team, "now", false, std::nullopt}}));
    EXPECT_TRUE(state().demo().queue().empty());
    EXPECT_EQ(m_toasts, std::vector<std::string>{"MATE-1 started on mini"});
}

TEST_F(MachinesModelOperations, LendingAnIdleSlotStartsATeammatesTaskThere)
{
    useModel({ownedTask("MATE-1", ZezuzozData::oskar(), true)}, {localMachine("mini", ZezuzozData::me(), 2, 1, {slot("T", SlotKind::team)})},
             {waiting("MATE-1")});
    state().demo().setLendIdle("mini", true);
    EXPECT_TRUE(machineNamed("mini").lendIdle);
    ASSERT_EQ(machineNamed("mini").sessions.size(), 2u);
    EXPECT_EQ(machineNamed("mini").sessions[1].kind, SlotKind::lent);
    EXPECT_EQ(m_toasts, std::vector<std::string>{"MATE-1 started on mini"});
}

// Dispatcher ----------------------------------------------------------------------------------------

TEST_F(MachinesModelOperations, ARunOfThreeStartsShowsOneToastAndMarksEachTaskStarted)
{
    useModel({ownedTask("MINE-1", ZezuzozData::me(), false, builderAgent), ownedTask("MINE-2", ZezuzozData::me(), false),
              ownedTask("MATE-1", ZezuzozData::oskar(), true), ownedTask("GONE-0", ZezuzozData::oskar(), true)},
             {localMachine("mini", ZezuzozData::me(), 3, 1)},
             {waiting("GHOST"), waiting("MATE-1"), waiting("MINE-1"), waiting("MINE-2")});
    state().demo().dispatch();
    EXPECT_EQ(m_toasts, std::vector<std::string>{"MINE-1 started on mini · +2 more"});
    // An entry whose task is unknown stays queued; its reason says why.
    EXPECT_EQ(queuedOrder(), std::vector<std::string>{"GHOST"});
    EXPECT_EQ(state().demo().waitingReason(state().demo().queue().front()), "No task has the id GHOST, so it can't start.");
    for (const std::string id : {"MINE-1", "MINE-2", "MATE-1"}) {
        EXPECT_EQ(taskNamed(id).detail, "Starting") << id;
        EXPECT_EQ(taskNamed(id).activity.front().text, "Got a slot and started building") << id;
    }
    EXPECT_EQ(taskNamed("MINE-1").activity.front().who, "Tarvo-4");
    EXPECT_EQ(taskNamed("MINE-2").activity.front().who, "Agent");
}

// Pause and resume ------------------------------------------------------------------------------------

TEST_F(MachinesModelOperations, PausingWithHandOffMovesTeammatesWorkingSessionsFirstInTheQueue)
{
    useModel({ownedTask("MATE-1", ZezuzozData::oskar(), true, builderAgent), ownedTask("MATE-2", ZezuzozData::oskar(), true),
              ownedTask("MINE-1", ZezuzozData::me(), false), ownedTask("MATE-R", ZezuzozData::oskar(), true)},
             {localMachine("mini", ZezuzozData::me(), 4, 2,
                           {slot("MATE-1", SlotKind::team), slot("MINE-1", SlotKind::personal), slot("MATE-R", SlotKind::team, true),
                            slot("MATE-2", SlotKind::lent)})},
             {waiting("OLD-1")});
    state().demo().pauseMachine("mini", std::nullopt, true);
    EXPECT_EQ(queuedOrder(), (std::vector<std::string>{"MATE-1", "MATE-2", "OLD-1"}));
    EXPECT_EQ(state().demo().queue().front().approved, "now");
    EXPECT_EQ(machineNamed("mini").sessions, (std::vector<Session>{slot("MINE-1", SlotKind::personal), slot("MATE-R", SlotKind::team, true)}));
    EXPECT_EQ(machineNamed("mini").pause, (Machine::Pause{std::nullopt, true}));
    EXPECT_EQ(taskNamed("MATE-1").detail, "Handing off · resumes elsewhere");
    EXPECT_EQ(taskNamed("MATE-1").activity.front().who, "Tarvo-4");
    EXPECT_EQ(taskNamed("MATE-1").activity.front().text, "Checkpointed and left mini (paused by its owner)");
    EXPECT_EQ(taskNamed("MATE-2").activity.front().who, "Agent");
    EXPECT_TRUE(taskNamed("MATE-R").activity.empty());
    EXPECT_EQ(m_toasts, std::vector<std::string>{"mini paused · handed off 2 team sessions"});
}

TEST_F(MachinesModelOperations, PauseToastsSayTheEndAndCountTheHandOffs)
{
    struct Row {
        const char* name;
        std::optional<std::string> until;
        bool handOff;
        std::string toast;
        std::size_t sessionsLeft;
    };
    const std::vector<Row> rows{
        {"UntilResumed", std::nullopt, false, "mini paused", 2},
        {"UntilAText", "tomorrow 9 AM", false, "mini paused until tomorrow 9 AM", 2},
        {"OneHandedOff", "1:15 AM", true, "mini paused until 1:15 AM · handed off 1 team session", 1},
    };
    for (const Row& row : rows) {
        useModel({ownedTask("MATE-1", ZezuzozData::oskar(), true), ownedTask("MINE-1", ZezuzozData::me(), false)},
                 {localMachine("mini", ZezuzozData::me(), 2, 1, {slot("MATE-1", SlotKind::team), slot("MINE-1", SlotKind::personal)})});
        state().demo().pauseMachine("mini", row.until, row.handOff);
        EXPECT_EQ(m_toasts, std::vector<std::string>{row.toast}) << row.name;
        EXPECT_EQ(machineNamed("mini").sessions.size(), row.sessionsLeft) << row.name;
        EXPECT_EQ(machineNamed("mini").pause, (Machine::Pause{row.until, row.handOff})) << row.name;
    }
}

TEST_F(MachinesModelOperations, HandedOffWorkStartsOnAnotherMachineButNotOnThePausedOne)
{
    useModel({ownedTask("MATE-1", ZezuzozData::oskar(), true)},
             {localMachine("mini", ZezuzozData::me(), 2, 2, {slot("MATE-1", SlotKind::team)}), localMachine("other", ZezuzozData::me(), 1, 1)});
    state().demo().pauseMachine("mini", std::nullopt, true);
    EXPECT_TRUE(machineNamed("mini").sessions.empty());
    ASSERT_EQ(machineNamed("other").sessions.size(), 1u);
    EXPECT_EQ(m_toasts, (std::vector<std::string>{"mini paused · handed off 1 team session", "MATE-1 started on other"}));
}

TEST_F(MachinesModelOperations, ResumingTakesWorkAgain)
{
    Machine paused = localMachine("mini", ZezuzozData::me(), 1, 0);
    paused.pause = Machine::Pause{"1:15 AM", false};
    useModel({ownedTask("MINE-1", ZezuzozData::me(), false)}, {paused}, {waiting("MINE-1")});
    state().demo().dispatch();
    EXPECT_EQ(queuedOrder(), std::vector<std::string>{"MINE-1"});
    state().demo().resumeMachine("mini");
    EXPECT_FALSE(machineNamed("mini").pause);
    EXPECT_TRUE(state().demo().queue().empty());
    EXPECT_EQ(m_toasts, (std::vector<std::string>{"mini is taking work again", "MINE-1 started on mini"}));
}

// Offline and back --------------------------------------------------------------------------------------

TEST_F(MachinesModelOperations, GoingOfflineStrandsEverySessionAndComingBackClearsThem)
{
    useModel({ownedTask("P-1", ZezuzozData::me(), false, builderAgent), ownedTask("T-1", ZezuzozData::oskar(), true),
              ownedTask("L-1", ZezuzozData::oskar(), true), ownedTask("MINE-Q", ZezuzozData::me(), false)},
             {localMachine("mbp", ZezuzozData::me(), 4, 1,
                           {slot("P-1", SlotKind::personal), slot("T-1", SlotKind::team), slot("L-1", SlotKind::lent), slot("P-1", SlotKind::personal, true)})});
    state().demo().toggleOffline("mbp");
    const Machine& gone = machineNamed("mbp");
    EXPECT_EQ(gone.status, Machine::Status(Machine::Offline{"now"}));
    EXPECT_EQ(gone.sessions[0].stranded, (Stranded{"just now", "Last step pushed 3m ago", std::nullopt, std::nullopt}));
    EXPECT_EQ(gone.sessions[1].stranded, (Stranded{"just now", "Last step pushed 3m ago", "~25 lines", "10m"}));
    EXPECT_EQ(gone.sessions[2].stranded, gone.sessions[1].stranded);
    EXPECT_TRUE(gone.sessions[3].stranded);
    EXPECT_EQ(taskNamed("P-1").detail, "Machine offline · waiting for it");
    EXPECT_EQ(taskNamed("T-1").detail, "Machine offline · resumes elsewhere in 10m");
    EXPECT_EQ(taskNamed("L-1").detail, "Machine offline · resumes elsewhere in 10m");
    // The review session adds no second line.
    ASSERT_EQ(taskNamed("P-1").activity.size(), 1u);
    EXPECT_EQ(taskNamed("P-1").activity.front().who, "Tarvo-4");
    EXPECT_EQ(taskNamed("P-1").activity.front().text, "Lost contact with mbp");
    EXPECT_EQ(taskNamed("T-1").activity.front().who, "Agent");
    EXPECT_EQ(m_toasts, std::vector<std::string>{"mbp went offline · 4 sessions paused"});

    state().demo().setQueue({waiting("MINE-Q")});
    state().demo().toggleOffline("mbp");
    EXPECT_EQ(machineNamed("mbp").status, Machine::Status(Machine::Online{}));
    EXPECT_TRUE(machineNamed("mbp").stranded().empty());
    EXPECT_EQ(taskNamed("T-1").detail, "Back online");
    EXPECT_EQ(taskNamed("T-1").activity.front().text, "Reconnected to mbp");
    EXPECT_EQ(m_toasts.back(), "mbp is back online");
    // Coming back does not run the dispatcher.
    EXPECT_EQ(queuedOrder(), std::vector<std::string>{"MINE-Q"});
}

TEST_F(MachinesModelOperations, TheOfflineToastCountsSessionsInGoodGrammar)
{
    const std::vector<std::pair<std::vector<Session>, std::string>> rows{
        {{}, "mbp went offline · 0 sessions paused"},
        {{slot("T-1", SlotKind::team)}, "mbp went offline · 1 session paused"},
        {{slot("T-1", SlotKind::team), slot("T-2", SlotKind::team)}, "mbp went offline · 2 sessions paused"},
    };
    for (const auto& [sessions, toast] : rows) {
        useModel({}, {localMachine("mbp", ZezuzozData::me(), 2, 2, sessions)});
        state().demo().toggleOffline("mbp");
        EXPECT_EQ(m_toasts, std::vector<std::string>{toast});
    }
}

// Resuming elsewhere ------------------------------------------------------------------------------------

TEST_F(MachinesModelOperations, TheSeededStrandedTaskGoesFirstInTheQueue)
{
    state();
    keepToasts();
    ASSERT_TRUE(state().demo().stranded("DOC-7"));
    state().demo().resumeElsewhere("DOC-7");
    EXPECT_EQ(state().demo().queue().front(), (QueuedTask{"DOC-7", std::nullopt, "now"}));
    EXPECT_TRUE(machineNamed("oskar-mbp").sessions.empty());
    EXPECT_FALSE(state().demo().stranded("DOC-7"));
    EXPECT_EQ(taskNamed("DOC-7").detail, "Queued · resuming from checkpoint");
    EXPECT_EQ(taskNamed("DOC-7").activity.front().who, ZezuzozData::me().name);
    EXPECT_EQ(taskNamed("DOC-7").activity.front().text, "Moved it off oskar-mbp to resume elsewhere");
    // No seeded machine has room for a teammate's task, so it stays first.
    EXPECT_EQ(m_toasts, std::vector<std::string>{"DOC-7 is first in the queue · resumes from its last checkpoint"});
}

TEST_F(MachinesModelOperations, ResumingElsewhereTakesTheReviewSessionAlongAndFindsNothingWithOnlyAReview)
{
    useModel({ownedTask("T-1", ZezuzozData::oskar(), true), ownedTask("R-1", ZezuzozData::oskar(), true)},
             {localMachine("a", ZezuzozData::oskar(), 3, 3, {slot("R-1", SlotKind::team, true)}),
              localMachine("b", ZezuzozData::oskar(), 3, 3, {slot("T-1", SlotKind::team, true), slot("T-1", SlotKind::team), slot("X", SlotKind::team)})});
    EXPECT_FALSE(state().demo().sessionFor("R-1"));
    state().demo().resumeElsewhere("R-1");
    EXPECT_TRUE(m_toasts.empty());
    ASSERT_EQ(state().demo().sessionFor("T-1")->machine.id, "b");
    state().demo().pauseMachine("a", std::nullopt, false);
    state().demo().resumeElsewhere("T-1");
    EXPECT_EQ(machineNamed("b").sessions.size(), 2u);
    EXPECT_EQ(machineNamed("b").sessions[0].taskID, "X");
}

// Saving ------------------------------------------------------------------------------------------------

TEST_F(MachinesModelOperations, SavingRefusesATakenOrEmptyNameAndKeepsTheList)
{
    useModel({}, {localMachine("mini", ZezuzozData::me(), 4, 4), localMachine("mbp", ZezuzozData::me(), 3, 1)});
    const auto machines = state().demo().machines();
    EXPECT_EQ(state().demo().saveMachine(localMachine("mbp", ZezuzozData::me(), 8, 0), std::nullopt), "Another machine is already called mbp.");
    EXPECT_EQ(state().demo().saveMachine(localMachine("mini", ZezuzozData::me(), 8, 0), "mbp"), "Another machine is already called mini.");
    EXPECT_EQ(state().demo().saveMachine(localMachine("", ZezuzozData::me(), 8, 0), "mbp"), "Give the machine a name.");
    EXPECT_EQ(state().demo().machines(), machines);
    EXPECT_TRUE(m_toasts.empty());
}

TEST_F(MachinesModelOperations, SavingReplacesTheEditedMachineOrAddsANewOneAndRunsTheDispatcher)
{
    useModel({ownedTask("MINE-1", ZezuzozData::me(), false)},
             {localMachine("mini", ZezuzozData::me(), 1, 1, {slot("A", SlotKind::team)}), localMachine("mbp", ZezuzozData::me(), 0, 0)},
             {waiting("MINE-1")});
    EXPECT_EQ(state().demo().saveMachine(localMachine("mbp-14", ZezuzozData::me(), 3, 1), "mbp"), std::nullopt);
    ASSERT_EQ(state().demo().machines().size(), 2u);
    EXPECT_EQ(state().demo().machines()[1].id, "mbp-14");
    EXPECT_EQ(m_toasts, (std::vector<std::string>{"mbp-14 saved · 3 slots, 1 for the team", "MINE-1 started on mbp-14"}));
    EXPECT_EQ(state().demo().saveMachine(localMachine("mbp-16", ZezuzozData::me(), 2, 0), std::nullopt), std::nullopt);
    EXPECT_EQ(state().demo().machines().back().id, "mbp-16");
    EXPECT_EQ(m_toasts.back(), "mbp-16 saved · 2 slots, 0 for the team");
}

// Shareable ---------------------------------------------------------------------------------------------

TEST_F(MachinesModelOperations, MarkingATaskShareableRecordsItAndLetsItStart)
{
    useModel({ownedTask("MATE-1", ZezuzozData::oskar(), false)}, {localMachine("mini", ZezuzozData::me(), 1, 1)}, {waiting("MATE-1")});
    state().operations().setShareable("MATE-1", true);
    EXPECT_TRUE(taskNamed("MATE-1").shareable);
    EXPECT_EQ(m_toasts, (std::vector<std::string>{"MATE-1 can use team slots now", "MATE-1 started on mini"}));
    const auto& line = *std::next(taskNamed("MATE-1").activity.begin());
    EXPECT_EQ(line.who, ZezuzozData::me().name);
    EXPECT_EQ(line.text, "Let it run on teammates' machines");

    state().operations().setShareable("MATE-1", false);
    EXPECT_FALSE(taskNamed("MATE-1").shareable);
    EXPECT_EQ(taskNamed("MATE-1").activity.front().text, "Kept it to their own machines");
    EXPECT_EQ(m_toasts.back(), "MATE-1 will only run on its owner's machines");
}

TEST_F(MachinesModelOperations, MarkingAnUnknownTaskShareableSaysNothing)
{
    useModel({}, {localMachine("mini", ZezuzozData::me(), 1, 1)});
    state().operations().setShareable("GONE-1", true);
    EXPECT_TRUE(m_toasts.empty());
}

// Signed in ---------------------------------------------------------------------------------------------

TEST_F(MachinesModelOperations, SignedInShareableIsOneEditAndItsToastOnceSent)
{
    goLiveWith();
    keepToasts();
    const auto machines = state().demo().machines();
    state().operations().setShareable("t1", true);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.edit","id":"t1","shareable":true})"));
    EXPECT_EQ(m_toasts, std::vector<std::string>{"t1 can use team slots now"});
    EXPECT_EQ(state().demo().machines(), machines);
}

TEST_F(MachinesModelOperations, SignedInMovingAStrandedTaskIsOneMessageAndItsToastOnceSent)
{
    auto first = livetest::snapshot();
    first.tasks[1].pr = Wire::PullRequest{7, std::nullopt, Wire::PRState::open, "abc123", "t2-branch", "main", {}};
    goLiveWith(first);
    keepToasts();
    const auto queue = state().demo().queue();
    state().demo().resumeElsewhere("t1");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.move","id":"t1"})"));
    state().demo().resumeElsewhere("t2");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.move","id":"t2"})"));
    EXPECT_EQ(m_toasts, (std::vector<std::string>{"t1 moves to the next free machine",
                                                  "t2 moves to the next free machine · carries on from its last push"}));
    EXPECT_EQ(state().demo().queue(), queue);
}

TEST_F(MachinesModelOperations, SignedInButOfflineTheTwoActionsSayOnlyThatNothingWasSent)
{
    goLiveWith();
    dropConnection();
    keepToasts();
    state().operations().setShareable("t1", true);
    state().demo().resumeElsewhere("t1");
    EXPECT_EQ(m_toasts, (std::vector<std::string>{"You're offline: not sent", "You're offline: not sent"}));
    EXPECT_FALSE(state().taskSource().task("t1")->shareable);
}

} // namespace
} // namespace machinesmodeltest
} // namespace statetest
