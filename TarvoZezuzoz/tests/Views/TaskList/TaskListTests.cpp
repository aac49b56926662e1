#include "TaskListFixture.h"

#include <TarvoZezuzoz/Components/EmptyState.h>

#include <QScrollBar>
#include <QSignalSpy>

namespace tasklisttest {
namespace {

using TS = TaskState;

class TaskListTest : public TaskListFixture {
protected:
    void SetUp() override
    {
        state().setTasks({sampleTask("A1", TS::reviewing), sampleTask("B1", TS::building), sampleTask("A2", TS::reviewing),
                          sampleTask("X1", TS::building, "goal-billing"), sampleTask("C1", TS::cancelled)});
    }
};

TEST_F(TaskListTest, AGoalsTasksGroupByStateInTheGivenOrder)
{
    goalList();
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "B1", "# Reviewing 2", "A1", "A2", "# Cancelled 1", "C1"}));
    EXPECT_EQ(state().navLayout(), TaskKeyNav::Layout::list({"B1", "A1", "A2", "C1"}));
}

TEST_F(TaskListTest, AHeaderClickFoldsTheGroupAndTakesItsRowsFromTheKeyboard)
{
    goalList();
    clickAt(headerRect(TS::reviewing).center());
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "B1", "# Reviewing 2", "# Cancelled 1", "C1"}));
    EXPECT_TRUE(list().groups().headerOf(TS::reviewing).data(TaskGroupsProxy::foldedRole).toBool());
    EXPECT_EQ(state().navLayout(), TaskKeyNav::Layout::list({"B1", "C1"}));

    clickAt(headerRect(TS::reviewing).center());
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "B1", "# Reviewing 2", "A1", "A2", "# Cancelled 1", "C1"}));
    EXPECT_EQ(state().navLayout(), TaskKeyNav::Layout::list({"B1", "A1", "A2", "C1"}));
}

TEST_F(TaskListTest, FoldsBelongToOneListAndStartOverForAnotherScope)
{
    goalList();
    list().toggleGroup(TS::building);
    TaskListView other(state());
    other.setScope(GoalTaskScope{"goal-auth", GoalTaskFilter::everyone, state().me()});
    EXPECT_TRUE(other.folded().empty());
    list().setScope(GoalTaskScope{"goal-auth", GoalTaskFilter::everyone, state().me()});
    EXPECT_EQ(list().folded(), (std::set<TaskState>{TS::building}));
    list().setScope(GoalTaskScope{"goal-billing", GoalTaskFilter::everyone, state().me()});
    EXPECT_TRUE(list().folded().empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "X1"}));
}

// Each change of the tasks reaches the list's views as rows; the model is never reset.
TEST_F(TaskListTest, ChangedTasksChangeRowsNeverResetTheList)
{
    goalList();
    QSignalSpy resets(&list().groups(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list().groups(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&list().groups(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list().groups(), &QAbstractItemModel::rowsRemoved);
    const QPersistentModelIndex held = list().groups().rowOf("A2");

    std::vector<ZezuzozTask> tasks = state().tasks();
    tasks[2].title = "Renamed";
    state().setTasks(tasks);
    settle();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().data(TaskGroupsProxy::idRole).toString(), QStringLiteral("A2"));
    EXPECT_EQ(list().groups().rowOf("A2").data().toString(), QStringLiteral("Renamed"));

    tasks[1].state = TS::merged;
    state().setTasks(tasks);
    settle();
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Reviewing 2", "A1", "A2", "# Merged 1", "B1", "# Cancelled 1", "C1"}));

    tasks.push_back(sampleTask("D1", TS::drafting));
    tasks.erase(tasks.begin() + 4);
    state().setTasks(tasks);
    settle();
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Drafting 1", "D1", "# Reviewing 2", "A1", "A2", "# Merged 1", "B1"}));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GT(inserted.count(), 0);
    EXPECT_GT(removed.count(), 0);
    EXPECT_EQ(QPersistentModelIndex(list().groups().rowOf("A2")), held);
}

TEST_F(TaskListTest, ATaskThatLeavesTheScopeLeavesTheList)
{
    goalList();
    std::vector<ZezuzozTask> tasks = state().tasks();
    tasks[1].goalID = "goal-billing";
    state().setTasks(tasks);
    settle();
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Reviewing 2", "A1", "A2", "# Cancelled 1", "C1"}));
}

TEST_F(TaskListTest, NoTasksShowTheEmptyStateOnlyWhenOneIsGiven)
{
    goalList("goal-nothing");
    EXPECT_FALSE(list().showsEmptyState());
    EXPECT_EQ(list().groups().rowCount(), 0);
    EXPECT_TRUE(list().view().isVisible());

    list().setShown({[](const ZezuzozTask&) { return false; }, true, EmptyState{QStringLiteral("Nothing here"), Icons::symbols.front()}});
    settle();
    EXPECT_TRUE(list().showsEmptyState());
    EXPECT_FALSE(list().view().isVisible());
    EXPECT_EQ(state().navLayout(), TaskKeyNav::Layout::empty());
}

struct ClickCase {
    const char* name;
    AppState::TaskOpening opening;
    bool twice;
    bool focused;
    bool panel;
};

class TaskListClicks : public TaskListTest, public testing::WithParamInterface<ClickCase> {};

// A single click in panel mode waits for the double-click time before it toggles the panel, so a
// double click opens the page and nothing else.
TEST_P(TaskListClicks, AClickSelectsOrOpensAsTheTaskOpeningSays)
{
    const ClickCase& row = GetParam();
    state().setTaskOpening(row.opening);
    state().setShowInspector(false);
    goalList();
    if (row.twice)
        doubleClickRow("A2");
    else
        clickRow("A2");
    EXPECT_EQ(state().keyboardCursor(), row.twice || row.opening == AppState::TaskOpening::fullView ? std::optional<std::string>("A2") : std::nullopt);
    if (row.opening == AppState::TaskOpening::panel && !row.twice)
        EXPECT_TRUE(QTest::qWaitFor([&] { return state().keyboardCursor().has_value(); }, 5000));
    EXPECT_EQ(state().keyboardCursor(), std::optional<std::string>("A2"));
    EXPECT_EQ(state().focusedTask().has_value(), row.focused);
    EXPECT_EQ(state().showInspector(), row.panel);
    EXPECT_EQ(state().selectedTask(), "A2");
}

INSTANTIATE_TEST_SUITE_P(Openings, TaskListClicks,
                         testing::Values(ClickCase{"FullViewOpensThePage", AppState::TaskOpening::fullView, false, true, false},
                                         ClickCase{"PanelSelectsIntoThePanel", AppState::TaskOpening::panel, false, false, true},
                                         ClickCase{"PanelDoubleClickOpensThePage", AppState::TaskOpening::panel, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskListTest, AClickOnTheTaskInTheOpenPanelClosesIt)
{
    state().setTaskOpening(AppState::TaskOpening::panel);
    state().setSelectedTask("A1");
    state().setShowInspector(true);
    goalList();
    clickRow("A1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state().showInspector(); }, 5000));
    EXPECT_FALSE(state().focusedTask());
}

TEST_F(TaskListTest, TheKeyboardCursorScrollsItsRowIntoSightBelowThePinnedHeader)
{
    std::vector<ZezuzozTask> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(sampleTask("T" + std::to_string(i), i < 30 ? TS::building : TS::reviewing));
    state().setTasks(many);
    goalList("goal-auth", {1200, 300});
    state().setKeyboardCursor("T45");
    settle();
    const QRect row = list().rowRect("T45");
    EXPECT_GE(row.top(), 34);
    EXPECT_LE(row.bottom(), list().view().viewport()->height());
    ASSERT_TRUE(list().pinnedHeader().group());
    EXPECT_EQ(*list().pinnedHeader().group(), TS::reviewing);
    EXPECT_TRUE(list().pinnedHeader().isVisible());

    state().setKeyboardCursor("T1");
    settle();
    EXPECT_GE(list().rowRect("T1").top(), 34);
}

TEST_F(TaskListTest, ThePinnedHeaderFoldsItsGroupAndBringsItsHeaderBack)
{
    std::vector<ZezuzozTask> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(sampleTask("T" + std::to_string(i), i < 30 ? TS::building : TS::reviewing));
    state().setTasks(many);
    goalList("goal-auth", {1200, 300});
    list().view().verticalScrollBar()->setValue(400);
    settle();
    PinnedGroupHeader& pinned = list().pinnedHeader();
    ASSERT_TRUE(pinned.isVisible());
    ASSERT_EQ(pinned.group(), std::optional<TaskState>(TS::building));
    QTest::mouseClick(&pinned, Qt::LeftButton, {}, pinned.rect().center());
    settle();
    EXPECT_EQ(list().folded(), (std::set<TaskState>{TS::building}));
    EXPECT_EQ(list().view().verticalScrollBar()->value(), 0);
    EXPECT_FALSE(pinned.isVisible());
}

TEST_F(TaskListTest, CompactFollowsTheWindowSidebarAndPanel)
{
    goalList();
    state().windowResized(1300);
    state().setShowInspector(false);
    settle();
    EXPECT_FALSE(list().isCompact());
    state().setShowInspector(true);
    settle();
    EXPECT_EQ(list().isCompact(), state().taskPanelVisible());
}

} // namespace
} // namespace tasklisttest
