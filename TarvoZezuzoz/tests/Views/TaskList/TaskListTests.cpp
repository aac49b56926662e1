#include "TaskListFixture.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringScroll.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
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
    EXPECT_EQ(state().navigation().navLayout(), TaskKeyNav::Layout::list({"B1", "A1", "A2", "C1"}));
}

TEST_F(TaskListTest, AHeaderClickFoldsTheGroupAndTakesItsRowsFromTheKeyboard)
{
    goalList();
    clickAt(headerRect(TS::reviewing).center());
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "B1", "# Reviewing 2", "# Cancelled 1", "C1"}));
    EXPECT_TRUE(list().groups().headerOf(TS::reviewing).data(TaskGroupsProxy::foldedRole).toBool());
    EXPECT_EQ(state().navigation().navLayout(), TaskKeyNav::Layout::list({"B1", "C1"}));

    clickAt(headerRect(TS::reviewing).center());
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "B1", "# Reviewing 2", "A1", "A2", "# Cancelled 1", "C1"}));
    EXPECT_EQ(state().navigation().navLayout(), TaskKeyNav::Layout::list({"B1", "A1", "A2", "C1"}));
}

// The window's arrow keys walk the rows as drawn and pass over a folded group.
TEST_F(TaskListTest, TheArrowKeysWalkTheDrawnRowsAndSkipAFoldedGroup)
{
    goalList();
    ShellCommands commands(state());
    const auto walk = [&](int steps) {
        std::vector<std::string> visited;
        for (int step = 0; step < steps; ++step) {
            commands.moveCursor(ShellCommands::Direction::down);
            visited.push_back(state().navigation().keyboardCursor().value_or("-"));
        }
        return visited;
    };
    EXPECT_EQ(walk(5), (std::vector<std::string>{"B1", "A1", "A2", "C1", "C1"}));
    list().toggleGroup(TS::reviewing);
    state().navigation().setKeyboardCursor(std::nullopt);
    EXPECT_EQ(walk(3), (std::vector<std::string>{"B1", "C1", "C1"}));
}

TEST_F(TaskListTest, FoldsBelongToOneListAndStartOverForAnotherScope)
{
    goalList();
    list().toggleGroup(TS::building);
    TaskListView other(state());
    other.setScope(GoalTaskScope{"goal-auth", GoalTaskFilter::everyone, state().taskSource().me()});
    EXPECT_TRUE(other.folded().empty());
    list().setScope(GoalTaskScope{"goal-auth", GoalTaskFilter::everyone, state().taskSource().me()});
    EXPECT_EQ(list().folded(), (std::set<TaskState>{TS::building}));
    list().setScope(GoalTaskScope{"goal-billing", GoalTaskFilter::everyone, state().taskSource().me()});
    EXPECT_TRUE(list().folded().empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "X1"}));
}

// Another goal's tasks, however they interleave with this goal's in the app's list, reach the views
// in one arrangement, after which the list draws what a list made for that goal draws.
TEST_F(TaskListTest, AnotherScopeArrivesInOneArrangementOfTheLinesAFreshListDraws)
{
    std::vector<ZezuzozTask> tasks;
    for (int i = 0; i < 6; ++i) {
        tasks.push_back(sampleTask("A" + std::to_string(i), i % 2 ? TS::reviewing : TS::building));
        tasks.push_back(sampleTask("X" + std::to_string(i), i % 3 ? TS::drafting : TS::merged, "goal-billing"));
    }
    state().setTasks(tasks);
    goalList();
    for (const std::string goal : {"goal-billing", "goal-auth"}) {
        const GoalTaskScope scope{goal, GoalTaskFilter::everyone, state().taskSource().me()};
        QSignalSpy arranged(&list().groups(), &TaskGroupsProxy::arrangementChanged);
        list().setScope(scope);
        EXPECT_EQ(arranged.count(), 1) << goal;
        TaskListView fresh(state());
        fresh.setScope(scope);
        EXPECT_EQ(lines(), linesOf(fresh.groups())) << goal;
        EXPECT_EQ(lines().size(), 6u + 2u) << goal;
    }
}

// Another goal's list holds none of this one's rows: it reaches the views as one reset, after which
// a change in place is still told as a row. The same goal under another filter keeps the rows that
// stay.
TEST_F(TaskListTest, AnotherGoalArrivesWholeAndAnotherFilterKeepsTheRowsThatStay)
{
    goalList();
    QSignalSpy resets(&list().groups(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(&list().groups(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&list().groups(), &QAbstractItemModel::rowsInserted);
    list().setScope(GoalTaskScope{"goal-billing", GoalTaskFilter::everyone, state().taskSource().me()});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Building 1", "X1"}));
    EXPECT_EQ(state().navigation().navLayout(), TaskKeyNav::Layout::list({"X1"}));

    QSignalSpy changed(&list().groups(), &QAbstractItemModel::dataChanged);
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    tasks[3].title = "Renamed";
    state().setTasks(tasks);
    settle();
    ASSERT_EQ_SOON(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), list().groups().rowOf("X1"));
    EXPECT_EQ(list().groups().rowOf("X1").data().toString(), QStringLiteral("Renamed"));

    const QPersistentModelIndex held = list().groups().rowOf("X1");
    list().setScope(GoalTaskScope{"goal-billing", GoalTaskFilter::mine, state().taskSource().me()});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(held.isValid());
    EXPECT_EQ(QPersistentModelIndex(list().groups().rowOf("X1")), held);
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

    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    tasks[2].title = "Renamed";
    state().setTasks(tasks);
    settle();
    ASSERT_EQ_SOON(changed.count(), 1);
    EXPECT_EQ_SOON(changed[0][0].toModelIndex().data(TaskGroupsProxy::idRole).toString(), QStringLiteral("A2"));
    EXPECT_EQ_SOON(list().groups().rowOf("A2").data().toString(), QStringLiteral("Renamed"));

    tasks[1].state = TS::merged;
    state().setTasks(tasks);
    settle();
    EXPECT_EQ_SOON(lines(), (std::vector<std::string>{"# Reviewing 2", "A1", "A2", "# Merged 1", "B1", "# Cancelled 1", "C1"}));

    tasks.push_back(sampleTask("D1", TS::drafting));
    tasks.erase(tasks.begin() + 4);
    state().setTasks(tasks);
    settle();
    EXPECT_EQ_SOON(lines(), (std::vector<std::string>{"# Drafting 1", "D1", "# Reviewing 2", "A1", "A2", "# Merged 1", "B1"}));
    EXPECT_EQ_SOON(resets.count(), 0);
    EXPECT_SOON(inserted.count() > 0);
    EXPECT_SOON(removed.count() > 0);
    EXPECT_EQ_SOON(QPersistentModelIndex(list().groups().rowOf("A2")), held);
}

// Idle, the list wakes no timer: the redraw of moving progress footers runs only while a row on
// screen moves (a planning task's footer does), and stops once none does.
TEST_F(TaskListTest, TheFooterRedrawRunsOnlyWhileARowMoves)
{
    goalList();
    EXPECT_FALSE(list().redrawsFooters()) << "nothing on screen moves";
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    tasks.push_back(sampleTask("P1", TS::planning));
    state().setTasks(tasks);
    settle();
    EXPECT_SOON(list().redrawsFooters());
    tasks.back().state = TS::building;
    state().setTasks(tasks);
    settle();
    EXPECT_TRUE(livetest::waitUntil([&] { return !list().redrawsFooters(); }));
    list().hide();
    tasks.back().state = TS::planning;
    state().setTasks(tasks);
    settle();
    EXPECT_SOON(!list().redrawsFooters()) << "a hidden list draws nothing";
}

TEST_F(TaskListTest, ATaskThatLeavesTheScopeLeavesTheList)
{
    goalList();
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    tasks[1].goalID = "goal-billing";
    state().setTasks(tasks);
    settle();
    EXPECT_EQ_SOON(lines(), (std::vector<std::string>{"# Reviewing 2", "A1", "A2", "# Cancelled 1", "C1"}));
}

// Resting the pointer across a row finds the effort chip's help over the chip alone.
TEST_F(TaskListTest, TheEffortChipOfARowTellsWhichEffortItIs)
{
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    tasks[1].effort = "Login revamp";
    state().setTasks(tasks);
    TaskListView& shown = goalList();
    shown.view().viewport()->grab();
    const QRect row = shown.rowRect("B1");
    ASSERT_FALSE(row.isEmpty());
    std::vector<int> helped;
    for (int x = row.left(); x < row.right(); x += 4) {
        // A tip of its own before each point, which only a help shown for that point replaces.
        const QPoint at(x, row.center().y());
        QToolTip::showText(shown.view().viewport()->mapToGlobal(at), QStringLiteral("probe"), shown.view().viewport());
        QHelpEvent help(QEvent::ToolTip, at, shown.view().viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(shown.view().viewport(), &help);
        if (QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Part of the Login revamp effort"))
            helped.push_back(x);
    }
    QToolTip::hideText();
    ASSERT_FALSE(helped.empty()) << "no point of the row tells its effort";
    EXPECT_GT(helped.front(), row.left() + 100) << "the chip follows the id and the title";
    EXPECT_LE(helped.back() - helped.front(), TaskListRules::columns(false, true).effortCap) << "within the chip's cap";
}

TEST_F(TaskListTest, NoTasksShowTheEmptyStateOnlyWhenOneIsGiven)
{
    goalList("goal-nothing");
    EXPECT_FALSE(list().showsEmptyState());
    EXPECT_EQ(list().groups().rowCount(), 0);
    EXPECT_TRUE(list().view().isVisible());

    list().setShown({[](const ZezuzozTask&) { return false; }, true, EmptyState{QStringLiteral("Nothing here"), Icons::symbols.front()}});
    settle();
    EXPECT_SOON(list().showsEmptyState());
    EXPECT_SOON(!list().view().isVisible());
    EXPECT_EQ_SOON(state().navigation().navLayout(), TaskKeyNav::Layout::empty());
}

struct ClickCase {
    const char* name;
    Navigation::TaskOpening opening;
    bool twice;
    bool focused;
    bool panel;
};

// The double-click time is long enough here that a busy machine never lets a single click's wait
// run out before the test has looked.
class TaskListClicks : public TaskListTest, public testing::WithParamInterface<ClickCase> {
protected:
    void SetUp() override
    {
        TaskListTest::SetUp();
        m_interval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(1500);
    }
    void TearDown() override
    {
        QApplication::setDoubleClickInterval(m_interval);
        TaskListTest::TearDown();
    }

private:
    int m_interval = 0;
};

// A single click in panel mode waits for the double-click time before it toggles the panel, so a
// double click opens the page and nothing else.
TEST_P(TaskListClicks, AClickSelectsOrOpensAsTheTaskOpeningSays)
{
    const ClickCase& row = GetParam();
    state().navigation().setTaskOpening(row.opening);
    state().navigation().setShowInspector(false);
    goalList();
    if (row.twice)
        doubleClickRow("A2");
    else
        clickRow("A2");
    EXPECT_EQ(state().navigation().keyboardCursor(), row.twice || row.opening == Navigation::TaskOpening::fullView ? std::optional<std::string>("A2") : std::nullopt);
    if (row.opening == Navigation::TaskOpening::panel && !row.twice)
        EXPECT_TRUE(QTest::qWaitFor([&] { return state().navigation().keyboardCursor().has_value(); }, 5000));
    EXPECT_EQ(state().navigation().keyboardCursor(), std::optional<std::string>("A2"));
    EXPECT_EQ(state().navigation().focusedTask().has_value(), row.focused);
    EXPECT_EQ(state().navigation().showInspector(), row.panel);
    EXPECT_EQ(state().navigation().selectedTask(), "A2");
}

INSTANTIATE_TEST_SUITE_P(Openings, TaskListClicks,
                         testing::Values(ClickCase{"FullViewOpensThePage", Navigation::TaskOpening::fullView, false, true, false},
                                         ClickCase{"PanelSelectsIntoThePanel", Navigation::TaskOpening::panel, false, false, true},
                                         ClickCase{"PanelDoubleClickOpensThePage", Navigation::TaskOpening::panel, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskListTest, AClickOnTheTaskInTheOpenPanelClosesIt)
{
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    state().navigation().setSelectedTask("A1");
    state().navigation().setShowInspector(true);
    goalList();
    clickRow("A1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state().navigation().showInspector(); }, 5000));
    EXPECT_FALSE(state().navigation().focusedTask());
}

// With motion allowed the list glides there along a spring; it ends where the jump would.
TEST_F(TaskListTest, TheKeyboardCursorScrollsItsRowIntoSightBelowThePinnedHeader)
{
    std::vector<ZezuzozTask> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(sampleTask("T" + std::to_string(i), i < 30 ? TS::building : TS::reviewing));
    state().setTasks(many);
    goalList("goal-auth", {1200, 300});
    std::optional<int> jumped;
    for (const bool reduced : {true, false}) {
        SCOPED_TRACE(reduced ? "reduced" : "allowed");
        Motion::shared().setReduced(reduced);
        list().view().verticalScrollBar()->setValue(0);
        state().navigation().setKeyboardCursor("T45");
        settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !SpringScroll::gliding(list().view()); }, 5000));
        const QRect row = list().rowRect("T45");
        EXPECT_GE(row.top(), 34);
        EXPECT_LE(row.bottom(), list().view().viewport()->height());
        ASSERT_TRUE(list().pinnedHeader().group());
        EXPECT_EQ(*list().pinnedHeader().group(), TS::reviewing);
        EXPECT_TRUE(list().pinnedHeader().isVisible());
        if (jumped)
            EXPECT_EQ(list().view().verticalScrollBar()->value(), *jumped) << "the glide ends where the jump went";
        jumped = list().view().verticalScrollBar()->value();

        state().navigation().setKeyboardCursor("T1");
        settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !SpringScroll::gliding(list().view()); }, 5000));
        EXPECT_SOON(list().rowRect("T1").top() >= 34);
    }
}

TEST_F(TaskListTest, ACursorMovedAgainDuringTheGlideEndsAtTheNewestRow)
{
    std::vector<ZezuzozTask> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(sampleTask("T" + std::to_string(i), TS::building));
    state().setTasks(many);
    goalList("goal-auth", {1200, 300});
    Motion::shared().setReduced(false);
    state().navigation().setKeyboardCursor("T55");
    settle();
    state().navigation().setKeyboardCursor("T20");
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SpringScroll::gliding(list().view()); }, 5000));
    const QRect row = list().rowRect("T20");
    EXPECT_GE(row.top(), 34);
    EXPECT_LE(row.bottom(), list().view().viewport()->height());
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
    EXPECT_EQ_SOON(list().folded(), (std::set<TaskState>{TS::building}));
    EXPECT_EQ_SOON(list().view().verticalScrollBar()->value(), 0);
    EXPECT_SOON(!pinned.isVisible());
}

TEST_F(TaskListTest, CompactFollowsTheWindowSidebarAndPanel)
{
    goalList();
    state().resizeWindow(1300);
    state().navigation().setShowInspector(false);
    settle();
    EXPECT_SOON(!list().isCompact());
    state().navigation().setShowInspector(true);
    settle();
    EXPECT_EQ_SOON(list().isCompact(), state().taskPanelVisible());
}

} // namespace
} // namespace tasklisttest

namespace tasklisttest {
namespace {

class TaskListRenderTest : public TaskListFixture {};

TEST_F(TaskListRenderTest, RendersAGoalWideAndNarrowInBothSchemes)
{
    for (const auto& [name, pageWidth] : {std::pair{"TaskList-wide", 1400}, std::pair{"TaskList-narrow", 820}}) {
        const int width = pageWidth;
        state().resizeWindow(width);
        EXPECT_TRUE(renderBothSchemes(QString::fromLatin1(name), [&] {
            auto view = std::make_unique<TaskListView>(state());
            view->setScope(GoalTaskScope{std::string(Navigation::startGoal), GoalTaskFilter::everyone, state().taskSource().me()});
            view->resize(width, 720);
            return view;
        }));
    }
}

// Scrolled into its first group, the list keeps that group's header pinned at the top.
TEST_F(TaskListRenderTest, RendersThePinnedHeaderWhileItsGroupScrolls)
{
    state().resizeWindow(1400);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskList-pinned"), [&] {
        auto view = std::make_unique<TaskListView>(state());
        view->setShown({[](const ZezuzozTask&) { return true; }, true, std::nullopt});
        view->resize(1400, 420);
        view->show();
        QCoreApplication::processEvents();
        view->view().verticalScrollBar()->setValue(60);
        return view;
    }));
}

// A row of each kind of mark: hand over needs-you, a start ahead, a cancelled title, the selected
// row with its bar and the keyboard cursor's ring.
TEST_F(TaskListRenderTest, RendersTheRowMarksInBothSchemes)
{
    ZezuzozTask hand = sampleTask("H1", TaskState::building);
    hand.hand = HandRaise{};
    hand.needsYou = true;
    ZezuzozTask scheduled = sampleTask("S1", TaskState::drafting);
    scheduled.startAt = clock.wallNow() + std::chrono::hours(3);
    scheduled.effort = "Login revamp";
    ZezuzozTask cancelled = sampleTask("C1", TaskState::cancelled);
    ZezuzozTask selected = sampleTask("R1", TaskState::reviewing);
    selected.viewers = {person("Mira Okafor", "mira")};
    state().setTasks({hand, scheduled, cancelled, selected, sampleTask("R2", TaskState::reviewing)});
    state().resizeWindow(1400);
    state().navigation().setSelectedTask("R1");
    state().navigation().setShowInspector(true);
    state().navigation().setKeyboardCursor("R2");
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskList-marks"), [&] {
        auto view = std::make_unique<TaskListView>(state());
        view->setShown({[](const ZezuzozTask&) { return true; }, true, std::nullopt});
        view->resize(1400, 380);
        return view;
    }));
}

} // namespace
} // namespace tasklisttest
