#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/Composer.h>

namespace statetest {
namespace {

using Kind = InFlight::Kind;
using Return = AppState::ReturnCommand;

class Planning : public TaskActionFixture {};

TEST_F(Planning, LiveApprovalSendsKeepTitleOnlyWhenKept)
{
    auto first = livetest::snapshot();
    first.tasks[0].state = Wire::TaskState::awaitingApproval;
    first.tasks[1].state = Wire::TaskState::awaitingApproval;
    goLiveWith(first);
    state().operations().approvePlan("t1", false);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.approvePlan","id":"t1"})"));
    EXPECT_TRUE(state().isInFlight("t1", Kind::approvePlan));
    state().operations().approvePlan("t1", false);
    EXPECT_TRUE(sentSinceLast().empty());
    state().operations().approvePlan("t2", true);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.approvePlan","id":"t2","keepTitle":true})"));
    state().operations().plan("t1");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.plan","id":"t1"})"));
}

TEST_F(Planning, OfflineApprovalOnlySaysSo)
{
    goLiveWith();
    dropConnection();
    state().operations().approvePlan("t1", false);
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_TRUE(state().inFlight().empty());
}

ZezuzozTask waitingPlan(std::string id, int needed)
{
    auto task = sampleTask(std::move(id), TaskState::backlog);
    task.plan = {planStep("Add table"), planStep("Wire it")};
    task.planVersion = 3;
    task.approvalsNeeded = needed;
    task.agent = Agent{"Claude"};
    task.requested = {ZezuzozData::me()};
    return task;
}

TEST_F(Planning, DemoApprovalBelowTheThresholdWaitsForMore)
{
    useTasks({waitingPlan("A-1", 2)});
    state().operations().approvePlan("A-1", false);
    EXPECT_EQ(taskNamed("A-1").state, TaskState::awaitingApproval);
    EXPECT_EQ(taskNamed("A-1").approvals.size(), 1u);
    EXPECT_TRUE(taskNamed("A-1").requested.empty());
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Approved plan v3");
    EXPECT_EQ(toastText(), "You approved A-1 · 1 of 2");
    state().operations().approvePlan("A-1", false);
    EXPECT_EQ(taskNamed("A-1").approvals.size(), 1u);
    EXPECT_EQ(toastText(), "You approved A-1 · 1 of 2");
}

TEST_F(Planning, DemoApprovalAtTheThresholdStartsBuildingUnderTheSuggestedTitle)
{
    auto task = waitingPlan("A-1", 1);
    task.suggestedTitle = "Better title";
    auto other = sampleTask("A-2", TaskState::merged);
    other.pr = PullRequest{.number = 512};
    useTasks({task, other});
    state().operations().approvePlan("A-1", false);
    const auto& approved = taskNamed("A-1");
    EXPECT_EQ(approved.state, TaskState::building);
    EXPECT_EQ(approved.title, "Better title");
    EXPECT_EQ(approved.pr->number, 513);
    ASSERT_GE(approved.activity.size(), 3u);
    EXPECT_EQ(approved.activity[1].text, "Renamed it from \"Task A-1\"");
    EXPECT_EQ(approved.activity[2].text, "Approved plan v3");
    EXPECT_EQ(toastText(), "Plan approved · Claude started building A-1");
}

TEST_F(Planning, DemoApprovalKeepingTheTitleWritesNoRename)
{
    auto task = waitingPlan("A-1", 1);
    task.suggestedTitle = "Better title";
    useTasks({task});
    state().operations().approvePlan("A-1", true);
    EXPECT_EQ(taskNamed("A-1").title, "Task A-1");
    EXPECT_EQ(taskNamed("A-1").pr->number, 481);
    for (const auto& item : taskNamed("A-1").activity)
        EXPECT_FALSE(item.text.starts_with("Renamed"));
}

TEST_F(Planning, DemoPlanMovesOnlyTheNamedTask)
{
    useTasks({sampleTask("A-1", TaskState::backlog), sampleTask("A-2", TaskState::backlog)});
    state().operations().plan("A-1");
    state().operations().plan("X-9");
    EXPECT_EQ(taskNamed("A-1").state, TaskState::planning);
    EXPECT_EQ(taskNamed("A-2").state, TaskState::backlog);
}

TEST_F(Planning, ClosingTheTaskPageKeepsItSelected)
{
    useTasks({sampleTask("A-1", TaskState::building, "Billing v2")});
    state().setDestination(Destination::goal("goal-auth"));
    EXPECT_EQ(state().currentGoalID(), "goal-auth");
    state().openFocus("A-1");
    EXPECT_EQ(state().currentGoalID(), "goal-billing");
    state().closeFocus();
    EXPECT_FALSE(state().navigation().focusedTask());
    EXPECT_EQ(state().navigation().selectedTask(), "A-1");
    state().setDestination(Destination(Destination::Kind::inbox));
    EXPECT_EQ(state().currentGoalID(), std::nullopt);
}

struct SelectionRow {
    const char* name;
    Destination page;
    std::vector<ZezuzozTask> tasks;
    std::string selectedBefore;
    std::string selectedAfter;
};

ZezuzozTask owned(std::string id, TaskState state, const Agent& owner, std::string goal = "G")
{
    auto task = sampleTask(std::move(id), state);
    task.goalID = goal;
    task.goalName = std::move(goal);
    task.owner = owner;
    return task;
}

class KeepSelection : public TaskActionFixture, public ::testing::WithParamInterface<SelectionRow> {};

TEST_P(KeepSelection, PicksASensibleTaskOfThePage)
{
    useTasks(GetParam().tasks);
    state().setDestination(GetParam().page);
    state().navigation().setSelectedTask(GetParam().selectedBefore);
    state().keepSelectionInGoal();
    EXPECT_EQ(state().navigation().selectedTask(), GetParam().selectedAfter);
}

const Agent& myself = ZezuzozData::me();
const Agent& oskar = ZezuzozData::oskar();

INSTANTIATE_TEST_SUITE_P(Pages, KeepSelection,
    ::testing::Values(
        SelectionRow{"GoalAllMerged", Destination::goal("G"),
                     {owned("M-1", TaskState::merged, oskar), owned("M-2", TaskState::merged, oskar)}, "X", "M-1"},
        SelectionRow{"GoalFirstOpen", Destination::goal("G"),
                     {owned("M-1", TaskState::merged, oskar), owned("O-1", TaskState::building, oskar)}, "X", "O-1"},
        SelectionRow{"GoalSelectionStays", Destination::goal("G"),
                     {owned("O-1", TaskState::building, oskar), owned("M-1", TaskState::merged, oskar)}, "M-1", "M-1"},
        SelectionRow{"GoalWithoutTasksKeepsTheOldId", Destination::goal("Empty"),
                     {owned("O-1", TaskState::building, oskar)}, "X", "X"},
        SelectionRow{"MyTasksSkipsOthersAndFinished", Destination(Destination::Kind::myTasks),
                     {owned("T-1", TaskState::building, oskar), owned("D-1", TaskState::merged, myself),
                      owned("Y-1", TaskState::planning, myself)}, "X", "Y-1"},
        SelectionRow{"OtherPagesLeaveIt", Destination(Destination::Kind::activity),
                     {owned("O-1", TaskState::building, myself)}, "X", "X"}),
    [](const auto& info) { return info.param.name; });

struct ReturnRow {
    const char* name;
    bool focused;
    bool canSend;
    bool composing;
    bool pageOpen;
    Return command;
};

class ReturnKey : public TaskActionFixture, public ::testing::WithParamInterface<ReturnRow> {};

TEST_P(ReturnKey, DoesWhatIsInFront)
{
    if (GetParam().pageOpen)
        state().openFocus("ATL-147");
    state().composer().setComposing(GetParam().composing);
    EXPECT_EQ(state().returnCommand(GetParam().focused, GetParam().canSend), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(Keys, ReturnKey,
    ::testing::Values(ReturnRow{"ComposerSends", true, true, false, true, Return::sendComposer},
                      ReturnRow{"ComposerCannotSend", true, false, false, true, Return::nothing},
                      ReturnRow{"NewTaskComposer", false, false, true, false, Return::sendToPlanning},
                      ReturnRow{"PageOpen", false, false, false, true, Return::closeFocus},
                      ReturnRow{"NothingOpen", false, false, false, false, Return::openFocus}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace statetest
