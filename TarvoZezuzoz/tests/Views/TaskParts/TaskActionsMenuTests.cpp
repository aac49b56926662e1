#include "TaskActionsFixture.h"

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/Task/SchedulePopover.h>
#include <TarvoZezuzoz/Models/CancelText.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace taskactionstest {
namespace {

using TS = TaskState;

class TaskActionsMenuTest : public TaskActionsFixture {
protected:
    ZezuzozTask ownTask(std::string id, TS taskState)
    {
        ZezuzozTask task = sampleTask(std::move(id), taskState);
        task.owner = ZezuzozData::me();
        return task;
    }

    TaskActionButtons& openItems(TaskActionsMenu& menu)
    {
        menu.openItems();
        EXPECT_TRUE(waitFor([&] { return menu.items() && menu.items()->isVisible(); }));
        return *menu.items();
    }

    void choose(TaskActionsMenu& menu, const QString& text)
    {
        TaskActionButtons& items = openItems(menu);
        QAction* chosen = menuItem(items, text);
        ASSERT_TRUE(chosen) << testing::PrintToString(menuLines(items));
        // As a menu does: it closes, then the chosen item acts.
        items.close();
        chosen->trigger();
        settle();
    }
};

struct GroupsCase {
    friend void PrintTo(const GroupsCase& row, std::ostream* out) { *out << row.name; }

    const char* name;
    TS state;
    bool queued;
    std::vector<std::string> lines;
};

class TaskActionsMenuGroups : public TaskActionsMenuTest, public testing::WithParamInterface<GroupsCase> {};

// The groups of the menu per task state, a separator between groups and none after the last.
TEST_P(TaskActionsMenuGroups, ShowTheCatalogueGroupsWithSeparators)
{
    ZezuzozTask task = ownTask("A-1", GetParam().state);
    task.queued = GetParam().queued;
    useTasks({task, ownTask("B-1", TS::drafting)});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    EXPECT_EQ(menuLines(openItems(menu)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(States, TaskActionsMenuGroups,
    testing::Values(
        GroupsCase{"Drafting", TS::drafting, false, {"Move to top", "Move to bottom", "-", "Queue", "Schedule\u2026", "-", "Send to planning", "Send to backlog", "Cancel task\u2026", "-", "Assign\u2026", "> Move to goal", "-", "Rename\u2026", "Run on teammates' machines", "-", "Copy branch name", "Copy ID"}},
        GroupsCase{"PlanningQueued", TS::planning, true, {"Move to top", "Move to bottom", "Schedule\u2026", "Start now", "Run now, skip the slot wait", "-", "Retry", "Cancel task\u2026", "-", "Assign\u2026", "> Move to goal", "-", "Rename\u2026", "Run on teammates' machines", "-", "Copy branch name", "Copy ID"}},
        GroupsCase{"Backlog", TS::backlog, false, {"Send to planning", "Cancel task\u2026", "-", "Assign\u2026", "> Move to goal", "-", "Rename\u2026", "Run on teammates' machines", "-", "Copy branch name", "Copy ID"}},
        GroupsCase{"AwaitingApproval", TS::awaitingApproval, false, {"Send to backlog", "Cancel task\u2026", "-", "Assign\u2026", "> Move to goal", "-", "Rename\u2026", "Run on teammates' machines", "-", "Copy branch name", "Copy ID"}},
        GroupsCase{"Building", TS::building, false, {"Retry", "Cancel task\u2026", "-", "Assign\u2026", "> Move to goal", "-", "Rename\u2026", "Run on teammates' machines", "-", "Copy branch name", "Copy ID"}},
        GroupsCase{"Reviewing", TS::reviewing, false, {"Retry", "Cancel task\u2026", "-", "Assign\u2026", "> Move to goal", "-", "Rename\u2026", "Run on teammates' machines", "-", "Copy branch name", "Copy ID"}},
        GroupsCase{"Cancelled", TS::cancelled, false, {"Retry", "-", "Copy branch name", "Copy ID"}},
        GroupsCase{"Merged", TS::merged, false, {"Copy branch name", "Copy ID"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskActionsMenuTest, ShareableToggleShowsTheFlagAndFlipsItOnce)
{
    ZezuzozTask shared = ownTask("A-1", TS::building);
    shared.shareable = true;
    useTasks({shared});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    TaskActionButtons& items = openItems(menu);
    QAction* toggle = menuItem(items, QStringLiteral("Run on teammates' machines"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(taskNamed("A-1").shareable);
    items.close();
}

// A headless picture draws the open list under the menu's button.
TEST_F(TaskActionsMenuTest, HeadlessSnapshotsKnowWhereTheListHangs)
{
    useTasks({ownTask("A-1", TS::building)});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    HeadlessAnchor::setRecording(true);
    TaskActionButtons& items = openItems(menu);
    EXPECT_EQ(HeadlessAnchor::current(), HeadlessAnchor::inWindow(menu, menu.rect()));
    items.close();
    EXPECT_TRUE(waitFor([&] { return !HeadlessAnchor::current().has_value(); }));
    HeadlessAnchor::setRecording(false);
}

TEST_F(TaskActionsMenuTest, ThePageMenuOffersSchedulingAndAssigning)
{
    useTasks({ownTask("A-1", TS::drafting)});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    const std::vector<std::string> lines = menuLines(openItems(menu));
    EXPECT_EQ(std::ranges::count(lines, std::string("Schedule\u2026")), 1);
    EXPECT_EQ(std::ranges::count(lines, std::string("Assign\u2026")), 1);
    EXPECT_EQ(menu.toolTip(), QStringLiteral("Task actions"));
}

TEST_F(TaskActionsMenuTest, AListWithoutHandlersLeavesOutWhatOpensSomething)
{
    useTasks({ownTask("A-1", TS::drafting)});
    TaskActionButtons items(state(), "A-1", {});
    const std::vector<std::string> lines = menuLines(items);
    for (const char* left : {"Cancel task\u2026", "Rename\u2026", "Schedule\u2026", "Assign\u2026"})
        EXPECT_EQ(std::ranges::count(lines, std::string(left)), 0) << left;
    EXPECT_EQ(lines.front(), "Move to top");
}

// The state asks for a presentation (as the palette does): it opens on the task's menu; closing it
// clears both the request and the menu's own flag, so it does not come back.
TEST_F(TaskActionsMenuTest, TheStatesRequestOpensAndClosingClearsBoth)
{
    useTasks({ownTask("A-1", TS::building), ownTask("B-1", TS::building)});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    state().popovers().setRenamingTask("B-1");
    settle();
    EXPECT_SOON(!menu.isPresenting(TaskPresentation::rename)) << "another task's request";
    state().popovers().setRenamingTask("A-1");
    ASSERT_TRUE(waitFor([&] { return menu.isPresenting(TaskPresentation::rename); }));
    auto* dialog = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("Task A-1"));
    dialog->findChild<QPushButton*>(QStringLiteral("renameTask.cancel"))->click();
    ASSERT_TRUE(waitFor([&] { return !menu.isPresenting(TaskPresentation::rename); }));
    EXPECT_FALSE(state().popovers().renamingTask());
    EXPECT_FALSE(menu.isRaised(TaskPresentation::rename));
    EXPECT_EQ(taskNamed("A-1").title, "Task A-1");
}

// A menu made while the rename is already asked for opens the dialog with an empty field; only a
// later opening fills it with the current title.
TEST_F(TaskActionsMenuTest, RenameAskedBeforeTheMenuExistsOpensEmptyThenRefills)
{
    useTasks({ownTask("A-1", TS::building)});
    state().popovers().setRenamingTask("A-1");
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    ASSERT_TRUE(waitFor([&] { return menu.isPresenting(TaskPresentation::rename); }));
    auto* first = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleField()->text(), QString());
    first->findChild<QPushButton*>(QStringLiteral("renameTask.cancel"))->click();
    ASSERT_TRUE(waitFor([&] { return !menu.isPresenting(TaskPresentation::rename); }));
    state().popovers().setRenamingTask("A-1");
    ASSERT_TRUE(waitFor([&] { return menu.isPresenting(TaskPresentation::rename); }));
    auto* second = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->titleField()->text(), QStringLiteral("Task A-1"));
}

TEST_F(TaskActionsMenuTest, ReopeningRenameShowsTheCurrentTitleNotTheAbandonedText)
{
    useTasks({ownTask("A-1", TS::building)});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    choose(menu, QStringLiteral("Rename\u2026"));
    auto* first = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(first);
    first->titleField()->setText(QStringLiteral("Abandoned"));
    first->findChild<QPushButton*>(QStringLiteral("renameTask.cancel"))->click();
    ASSERT_TRUE(waitFor([&] { return !menu.isPresenting(TaskPresentation::rename); }));
    choose(menu, QStringLiteral("Rename\u2026"));
    auto* second = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->titleField()->text(), QStringLiteral("Task A-1"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Rename A-1"));
}

TEST_F(TaskActionsMenuTest, ABlankRenameSendsNothingAndCloses)
{
    liveTask(Wire::TaskState::building);
    auto& menu = shown<TaskActionsMenu>(std::string("t1"));
    choose(menu, QStringLiteral("Rename\u2026"));
    auto* dialog = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(dialog);
    dialog->titleField()->setText(QStringLiteral("  \n "));
    dialog->findChild<QPushButton*>(QStringLiteral("renameTask.rename"))->click();
    ASSERT_TRUE(waitFor([&] { return !menu.isPresenting(TaskPresentation::rename); }));
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_EQ(toastText(), "");
}

TEST_F(TaskActionsMenuTest, TwoMenusOfOneTaskOpenOneDialog)
{
    useTasks({ownTask("A-1", TS::building)});
    auto& page = shown<TaskActionsMenu>(std::string("A-1"));
    auto& inspector = shown<TaskActionsMenu>(std::string("A-1"), 24);
    state().popovers().setConfirmingCancel("A-1");
    ASSERT_TRUE(waitFor([&] { return !openDialogs<QMessageBox>().empty(); }));
    settle();
    EXPECT_EQ_SOON(openDialogs<QMessageBox>().size(), 1u);
    EXPECT_SOON(page.isPresenting(TaskPresentation::confirmCancel) != inspector.isPresenting(TaskPresentation::confirmCancel));
    openDialogs<QMessageBox>().front()->findChild<QPushButton*>(QStringLiteral("cancelTask.keep"))->click();
    ASSERT_TRUE(waitFor([&] { return openDialogs<QMessageBox>().empty(); }));
    settle();
    EXPECT_SOON(!state().popovers().confirmingCancel());
    EXPECT_SOON(openDialogs<QMessageBox>().empty()) << "the other menu must not open it again";
    EXPECT_EQ_SOON(taskNamed("A-1").state, TS::building);
}

TEST_F(TaskActionsMenuTest, ScheduleOpensThePopoverAndClosingClearsTheRequest)
{
    useTasks({ownTask("A-1", TS::drafting)});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    for (int round = 0; round < 2; ++round) {
        choose(menu, QStringLiteral("Schedule\u2026"));
        ASSERT_TRUE(waitFor([&] { return menu.isPresenting(TaskPresentation::scheduling); })) << round;
        EXPECT_TRUE(menu.isRaised(TaskPresentation::scheduling));
        menu.presentations().close(TaskPresentation::scheduling);
        ASSERT_TRUE(waitFor([&] { return !menu.isPresenting(TaskPresentation::scheduling); }));
        EXPECT_FALSE(menu.isRaised(TaskPresentation::scheduling));
        EXPECT_FALSE(state().popovers().schedulingTask());
    }
}

TEST_F(TaskActionsMenuTest, TheCancelConfirmationSaysWhatItStopsAndKeepWorkingKeepsTheTask)
{
    ZezuzozTask task = ownTask("A-1", TS::reviewing);
    task.pr = PullRequest{.number = 7, .state = PullRequest::State::draft};
    task.question = "Which port?";
    useTasks({task});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    choose(menu, QStringLiteral("Cancel task\u2026"));
    auto* box = qobject_cast<QMessageBox*>(menu.presentations().presented(TaskPresentation::confirmCancel));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Cancel A-1?"));
    EXPECT_EQ(box->informativeText().toStdString(),
              "This stops its open PR #7, the pending review and the open question to you. "
              "Its branch stays, and you can pick it back up with Retry.");
    auto* keep = box->findChild<QPushButton*>(QStringLiteral("cancelTask.keep"));
    auto* confirm = box->findChild<QPushButton*>(QStringLiteral("cancelTask.confirm"));
    ASSERT_TRUE(keep && confirm);
    EXPECT_EQ(box->buttonRole(confirm), QMessageBox::DestructiveRole);
    EXPECT_EQ(confirm->text(), QStringLiteral("Cancel Task"));
    EXPECT_EQ(keep->text(), QStringLiteral("Keep Working"));
    keep->click();
    ASSERT_TRUE(waitFor([&] { return !menu.isPresenting(TaskPresentation::confirmCancel); }));
    EXPECT_EQ(taskNamed("A-1").state, TS::reviewing);
    EXPECT_FALSE(menu.isRaised(TaskPresentation::confirmCancel));
}

TEST_F(TaskActionsMenuTest, DemoRenameAndCancelChangeTheSampleTask)
{
    useTasks({ownTask("A-1", TS::building)});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    choose(menu, QStringLiteral("Rename\u2026"));
    auto* dialog = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(dialog);
    dialog->titleField()->setText(QStringLiteral("  Faster sign-in \n"));
    dialog->findChild<QPushButton*>(QStringLiteral("renameTask.rename"))->click();
    ASSERT_TRUE(waitFor([&] { return !menu.isPresenting(TaskPresentation::rename); }));
    EXPECT_EQ(taskNamed("A-1").title, "Faster sign-in");
    choose(menu, QStringLiteral("Cancel task\u2026"));
    auto* box = qobject_cast<QMessageBox*>(menu.presentations().presented(TaskPresentation::confirmCancel));
    ASSERT_TRUE(box);
    box->findChild<QPushButton*>(QStringLiteral("cancelTask.confirm"))->click();
    ASSERT_TRUE(waitFor([&] { return taskNamed("A-1").state == TS::cancelled; }));
}

TEST_F(TaskActionsMenuTest, MoveToGoalListsTheOtherGoalsAndKeepsTheId)
{
    useTasks({ownTask("A-1", TS::building)});
    auto& menu = shown<TaskActionsMenu>(std::string("A-1"));
    TaskActionButtons& items = openItems(menu);
    auto* goals = items.findChild<TaskMoveGoalMenu*>();
    ASSERT_TRUE(goals);
    EXPECT_EQ(goals->title(), QStringLiteral("Move to goal"));
    ASSERT_FALSE(goals->actions().isEmpty());
    QAction* target = goals->actions().front();
    EXPECT_TRUE(target->isEnabled());
    EXPECT_EQ(target->toolTip(), QStringLiteral("Move A-1 to ") + target->text() + QStringLiteral("; it keeps its id"));
    const std::string goalName = target->text().toStdString();
    target->trigger();
    items.close();
    EXPECT_EQ(taskNamed("A-1").goalName, goalName);
    EXPECT_TRUE(state().taskSource().task("A-1"));
}

// Live: what each dialog decides reaches the factory as its message --------------------------------

struct LiveMenuCase {
    const char* name;
    Wire::TaskState state;
    const char* item;
    std::function<void(TaskActionsMenu&)> decide;
    const char* sent;
    friend void PrintTo(const LiveMenuCase& row, std::ostream* out) { *out << row.name; }
};

void confirmCancel(TaskActionsMenu& menu)
{
    auto* box = qobject_cast<QMessageBox*>(menu.presentations().presented(TaskPresentation::confirmCancel));
    ASSERT_TRUE(box);
    box->findChild<QPushButton*>(QStringLiteral("cancelTask.confirm"))->click();
}

void renameTo(TaskActionsMenu& menu, const QString& title)
{
    auto* dialog = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("A task"));
    dialog->titleField()->setText(title);
    dialog->findChild<QPushButton*>(QStringLiteral("renameTask.rename"))->click();
}

class TaskActionsMenuLive : public TaskActionsMenuTest, public testing::WithParamInterface<LiveMenuCase> {};

TEST_P(TaskActionsMenuLive, TheDecisionReachesTheFactory)
{
    liveTask(GetParam().state);
    auto& menu = shown<TaskActionsMenu>(std::string("t1"));
    choose(menu, QString::fromUtf8(GetParam().item));
    if (GetParam().decide)
        GetParam().decide(menu);
    EXPECT_EQ(sentOne(), parsed(GetParam().sent));
}

INSTANTIATE_TEST_SUITE_P(Messages, TaskActionsMenuLive,
    testing::Values(
        LiveMenuCase{"Cancel", Wire::TaskState::building, "Cancel task\u2026", confirmCancel, R"({"type":"task.cancel","id":"t1"})"},
        LiveMenuCase{"RenameTrimmed", Wire::TaskState::building, "Rename\u2026",
                     [](TaskActionsMenu& menu) { renameTo(menu, QStringLiteral("  Faster sign-in\n")); },
                     R"({"type":"task.edit","id":"t1","title":"Faster sign-in"})"},
        LiveMenuCase{"Share", Wire::TaskState::building, "Run on teammates' machines", {},
                     R"({"type":"task.edit","id":"t1","shareable":true})"},
        LiveMenuCase{"Retry", Wire::TaskState::building, "Retry", {}, R"({"type":"task.retry","id":"t1"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskActionsMenuTest, LiveMoveToGoalSendsTheGoalsId)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals[0].repo = "acme/app";
    first.goals[1].repo = "acme/app";
    first.goals.push_back(livetest::goal("g3", "Elsewhere"));
    first.goals[2].repo = "acme/other";
    first.tasks = {livetest::task("t1")};
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].owner = "tester";
    goLiveWith(first);
    auto& menu = shown<TaskActionsMenu>(std::string("t1"));
    TaskActionButtons& items = openItems(menu);
    auto* goals = items.findChild<TaskMoveGoalMenu*>();
    ASSERT_TRUE(goals);
    std::vector<std::string> entries;
    for (const QAction* entry : goals->actions())
        entries.push_back(entry->text().toStdString() + (entry->isEnabled() ? "" : " (off)") + " | " + entry->toolTip().toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"Polish | Move t1 to Polish; it keeps its id",
                                                 "Elsewhere \u2014 doesn't work in acme/app (off) | doesn't work in acme/app"}));
    goals->actions().front()->trigger();
    items.close();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.moveGoal","id":"t1","goal":"g2"})"));
}

TEST_F(TaskActionsMenuTest, ATaskWithNowhereToGoShowsMoveToGoalDisabled)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals = {livetest::goal("g1", "Launch")};
    first.tasks = {livetest::task("t1")};
    first.tasks[0].owner = "tester";
    goLiveWith(first);
    TaskMoveGoalMenu goals(state(), "t1");
    EXPECT_TRUE(goals.actions().isEmpty());
    EXPECT_FALSE(goals.isEnabled());
}

// Renaming while the factory cannot be reached keeps the dialog open with what was typed.
TEST_F(TaskActionsMenuTest, ARefusedRenameKeepsTheTypedTitle)
{
    liveTask(Wire::TaskState::building);
    auto& menu = shown<TaskActionsMenu>(std::string("t1"));
    choose(menu, QStringLiteral("Rename\u2026"));
    auto* dialog = qobject_cast<RenameTaskDialog*>(menu.presentations().presented(TaskPresentation::rename));
    ASSERT_TRUE(dialog);
    dropConnection();
    dialog->titleField()->setText(QStringLiteral("Typed with care"));
    dialog->findChild<QPushButton*>(QStringLiteral("renameTask.rename"))->click();
    settle();
    EXPECT_EQ_SOON(toastText(), "You're offline: not sent");
    ASSERT_SOON(menu.isPresenting(TaskPresentation::rename));
    EXPECT_SOON(dialog->isVisible());
    EXPECT_EQ_SOON(dialog->titleField()->text(), QStringLiteral("Typed with care"));
}

} // namespace
} // namespace taskactionstest
