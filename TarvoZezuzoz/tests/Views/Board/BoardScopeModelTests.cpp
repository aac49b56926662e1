#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskListModel.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Board/BoardColumnProxy.h>
#include <TarvoZezuzoz/Views/Board/BoardScopeModel.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <memory>

namespace boardtest {
namespace {

using Board::ColumnID;
using statetest::sampleTask;

const std::string authGoal = "goal-auth";

// A task row as the scope holds it: its id and the key of the column it is placed in.
using Placed = std::pair<std::string, std::string>;

// The board's scope over the app's task model under Qt's own model checks, with what it tells
// counted. A task whose id starts with "PM-" waits for a merge while `pendingMerge` says so.
class BoardScope : public statetest::TaskActionFixture {
protected:
    BoardScopeModel& scope()
    {
        if (!m_scope) {
            m_tasks = std::make_unique<TaskListModel>(state().taskSource());
            m_scope = std::make_unique<BoardScopeModel>(*m_tasks, pendingTest());
            m_tester = std::make_unique<QAbstractItemModelTester>(m_scope.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            m_scope->setScope(state().preferences().goalTaskScope(authGoal));
            m_inserted = std::make_unique<QSignalSpy>(m_scope.get(), &QAbstractItemModel::rowsInserted);
            m_removed = std::make_unique<QSignalSpy>(m_scope.get(), &QAbstractItemModel::rowsRemoved);
            m_changed = std::make_unique<QSignalSpy>(m_scope.get(), &QAbstractItemModel::dataChanged);
            m_reset = std::make_unique<QSignalSpy>(m_scope.get(), &QAbstractItemModel::modelReset);
            m_layout = std::make_unique<QSignalSpy>(m_scope.get(), &QAbstractItemModel::layoutChanged);
        }
        return *m_scope;
    }

    Board::PendingMergeTest pendingTest() const
    {
        return [this](const ZezuzozTask& task) { return pendingMerge && task.id.starts_with("PM-"); };
    }

    static std::vector<Placed> placed(const BoardScopeModel& model)
    {
        std::vector<Placed> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.emplace_back(model.task(row)->id, Board::columnKey(*model.column(row)));
        return rows;
    }

    // The same scope made afresh over the tasks as they are now: what the followed one must hold.
    std::vector<Placed> madeAfresh()
    {
        TaskListModel tasks(state().taskSource());
        BoardScopeModel fresh(tasks, pendingTest());
        fresh.setScope(state().preferences().goalTaskScope(authGoal));
        return placed(fresh);
    }

    qsizetype inserted() const { return m_inserted->count(); }
    qsizetype removed() const { return m_removed->count(); }
    qsizetype changed() const { return m_changed->count(); }
    qsizetype resets() const { return m_reset->count(); }
    qsizetype layouts() const { return m_layout->count(); }

    bool pendingMerge = false;

private:
    std::unique_ptr<TaskListModel> m_tasks;
    std::unique_ptr<BoardScopeModel> m_scope;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<QSignalSpy> m_inserted;
    std::unique_ptr<QSignalSpy> m_removed;
    std::unique_ptr<QSignalSpy> m_changed;
    std::unique_ptr<QSignalSpy> m_reset;
    std::unique_ptr<QSignalSpy> m_layout;
};

std::vector<ZezuzozTask> startingTasks()
{
    return {sampleTask("A-1", TaskState::building), sampleTask("O-1", TaskState::building, "Billing v2"), sampleTask("A-2", TaskState::planning),
            sampleTask("PM-1", TaskState::reviewing), sampleTask("O-2", TaskState::drafting, "Billing v2"), sampleTask("A-3", TaskState::drafting)};
}

ZezuzozTask draftOf(std::string id, double rank)
{
    ZezuzozTask task = sampleTask(std::move(id), TaskState::drafting);
    task.draftRank = rank;
    return task;
}

void joinGoal(AppState& state, const std::string& id, const std::string& goal)
{
    state.demo().update(id, [&goal](ZezuzozTask& task) { ZezuzozData::joinSampleGoal(task, goal); });
}

// A new list of tasks: the starting ones with `edit` applied.
void setEdited(AppState& state, const std::function<void(std::vector<ZezuzozTask>&)>& edit)
{
    std::vector<ZezuzozTask> tasks = state.taskSource().tasks();
    edit(tasks);
    state.setTasks(std::move(tasks));
}

struct FeedRow {
    const char* name;
    std::function<void(AppState&)> change;
    qsizetype inserted = 0;
    qsizetype removed = 0;
    qsizetype changed = 0;
    qsizetype layouts = 0;
};

class BoardScopeFeed : public BoardScope, public ::testing::WithParamInterface<FeedRow> {};

// Whatever the feed does, the followed scope holds what one made afresh holds, told row by row.
TEST_P(BoardScopeFeed, FollowsTheFeedRowByRowAsIfMadeAfresh)
{
    useTasks(startingTasks());
    scope();
    GetParam().change(state());
    EXPECT_EQ(placed(scope()), madeAfresh());
    EXPECT_EQ(inserted(), GetParam().inserted);
    EXPECT_EQ(removed(), GetParam().removed);
    EXPECT_EQ(changed(), GetParam().changed);
    EXPECT_EQ(layouts(), GetParam().layouts);
    EXPECT_EQ(resets(), 0);
}

std::vector<std::string> columnIDs(const BoardColumnProxy& column)
{
    std::vector<std::string> ids;
    for (int row = 0; row < column.rowCount(); ++row)
        ids.push_back(column.task(row)->id);
    return ids;
}

// Each column over the followed scope holds what a column over a scope made afresh holds, and is
// never reset for a change of the tasks.
TEST_P(BoardScopeFeed, EveryColumnFollowsTheFeedAsIfMadeAfresh)
{
    useTasks(startingTasks());
    std::vector<std::unique_ptr<BoardColumnProxy>> columns;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    int resets = 0;
    for (const ColumnID& id : Board::orderedColumns()) {
        columns.push_back(std::make_unique<BoardColumnProxy>(scope(), id));
        testers.push_back(std::make_unique<QAbstractItemModelTester>(columns.back().get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        QObject::connect(columns.back().get(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    }
    GetParam().change(state());
    TaskListModel tasks(state().taskSource());
    BoardScopeModel fresh(tasks, pendingTest());
    fresh.setScope(state().preferences().goalTaskScope(authGoal));
    for (const auto& column : columns)
        EXPECT_EQ(columnIDs(*column), columnIDs(BoardColumnProxy(fresh, column->column()))) << Board::columnKey(column->column());
    EXPECT_EQ(resets, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardScopeFeed,
    ::testing::Values(
        FeedRow{"aTaskMovesToAnotherColumn", [](AppState& s) { s.demo().update("A-2", [](ZezuzozTask& t) { t.state = TaskState::building; }); }, 0, 0, 1},
        FeedRow{"aTaskLeavesForAnotherGoal", [](AppState& s) { joinGoal(s, "A-1", "Billing v2"); }, 0, 1, 0},
        FeedRow{"aTaskComesFromAnotherGoal", [](AppState& s) { joinGoal(s, "O-2", "Auth overhaul"); }, 1, 0, 0},
        FeedRow{"anotherGoalsTaskChanges", [](AppState& s) { s.demo().update("O-1", [](ZezuzozTask& t) { t.title = "Renamed"; }); }},
        FeedRow{"aNewTaskOfTheGoal",
                [](AppState& s) { setEdited(s, [](auto& tasks) { tasks.insert(tasks.begin() + 2, sampleTask("A-9", TaskState::backlog)); }); }, 1},
        FeedRow{"aNewTaskOfAnotherGoal",
                [](AppState& s) {
                    setEdited(s, [](auto& tasks) { tasks.insert(tasks.begin() + 1, sampleTask("O-9", TaskState::backlog, "Billing v2")); });
                }},
        FeedRow{"aTaskOfTheGoalGoes", [](AppState& s) { setEdited(s, [](auto& tasks) { tasks.erase(tasks.begin() + 3); }); }, 0, 1},
        FeedRow{"aNewOrder", [](AppState& s) { setEdited(s, [](auto& tasks) { std::reverse(tasks.begin(), tasks.end()); }); }, 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct AwayRow {
    const char* name;
    // Changes the tasks or what places them while another goal shows; `pendingMerge` is the test's.
    std::function<void(AppState&, bool& pendingMerge, BoardScopeModel&)> change;
};

class BoardScopeAway : public BoardScope, public ::testing::WithParamInterface<AwayRow> {
protected:
    void change() { GetParam().change(state(), pendingMerge, scope()); }
};

// A goal shown again after the feed or the merge rule changed while another goal showed holds
// what one made afresh holds: no column kept from before outlives the change.
TEST_P(BoardScopeAway, AGoalShownAgainPlacesWhatChangedMeanwhile)
{
    useTasks(startingTasks());
    scope().setScope(state().preferences().goalTaskScope("goal-billing"));
    scope().setScope(state().preferences().goalTaskScope(authGoal));
    const std::vector<Placed> before = placed(scope());
    scope().setScope(state().preferences().goalTaskScope("goal-billing"));
    change();
    scope().setScope(state().preferences().goalTaskScope(authGoal));
    EXPECT_NE(madeAfresh(), before) << "the change must move a task of the goal";
    EXPECT_EQ(placed(scope()), madeAfresh());
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardScopeAway,
    ::testing::Values(
        AwayRow{"aTaskMovesToAnotherColumn",
                [](AppState& s, bool&, BoardScopeModel&) { s.demo().update("A-2", [](ZezuzozTask& t) { t.state = TaskState::building; }); }},
        AwayRow{"aReviewWaitsForAMergePlacedAgain",
                [](AppState&, bool& pending, BoardScopeModel& scope) {
                    pending = true;
                    scope.placeAgain();
                }},
        AwayRow{"aReviewWaitsForAMergeForgotten",
                [](AppState&, bool& pending, BoardScopeModel& scope) {
                    pending = true;
                    scope.forgetPlacements();
                }},
        AwayRow{"aNewOrder",
                [](AppState& s, bool&, BoardScopeModel&) {
                    setEdited(s, [](auto& tasks) { std::reverse(tasks.begin(), tasks.end()); });
                }},
        AwayRow{"aNewTaskAhead",
                [](AppState& s, bool&, BoardScopeModel&) {
                    setEdited(s, [](auto& tasks) { tasks.insert(tasks.begin(), sampleTask("A-9", TaskState::backlog)); });
                }},
        AwayRow{"aTaskAheadGoes", [](AppState& s, bool&, BoardScopeModel&) { setEdited(s, [](auto& tasks) { tasks.erase(tasks.begin()); }); }},
        AwayRow{"theTasksAnew",
                [](AppState& s, bool&, BoardScopeModel&) {
                    std::vector<ZezuzozTask> tasks = startingTasks();
                    tasks[2].state = TaskState::building;
                    s.setTasks(std::move(tasks));
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardScope, HoldsOnlyTheScopesTasksPlacedInTheirColumns)
{
    useTasks(startingTasks());
    EXPECT_EQ(placed(scope()), (std::vector<Placed>{{"A-1", "building"}, {"A-2", "planning"}, {"PM-1", "reviewing"}, {"A-3", "drafting"}}));
    EXPECT_EQ(scope().row("A-2"), 1);
    EXPECT_EQ(scope().row("O-1"), -1) << "another goal's task is not in the scope";
    EXPECT_EQ(scope().row("no-such-task"), -1);
    EXPECT_FALSE(scope().column(4));
}

TEST_F(BoardScope, AnotherGoalIsOneResetAndTheSameScopeTellsNothing)
{
    useTasks(startingTasks());
    scope().setScope(state().preferences().goalTaskScope(authGoal));
    EXPECT_EQ(resets(), 0);
    scope().setScope(state().preferences().goalTaskScope("goal-billing"));
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(placed(scope()), (std::vector<Placed>{{"O-1", "building"}, {"O-2", "drafting"}}));
    EXPECT_EQ(inserted() + removed() + changed(), 0);
}

TEST_F(BoardScope, ANewOrderCarriesTheViewsIndexesWithTheirTasks)
{
    useTasks(startingTasks());
    const QPersistentModelIndex held(scope().index(scope().row("A-3")));
    setEdited(state(), [](auto& tasks) { std::reverse(tasks.begin(), tasks.end()); });
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(held.row(), 0);
    EXPECT_EQ(scope().task(held)->id, "A-3");
}

// A draft ranked ahead moves to its place as one layout change that the views' indexes follow.
TEST_F(BoardScope, ARankedTaskMovesToItsRankAndItsIndexesFollow)
{
    useTasks({draftOf("D-1", 1), draftOf("D-2", 2), draftOf("D-3", 3), draftOf("D-4", 4)});
    BoardColumnProxy drafts(scope(), ColumnID::of(TaskState::drafting));
    QAbstractItemModelTester tester(&drafts, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(columnIDs(drafts), (std::vector<std::string>{"D-1", "D-2", "D-3", "D-4"}));
    const QPersistentModelIndex moving = drafts.index(2);
    const QPersistentModelIndex first = drafts.index(0);
    const QPersistentModelIndex last = drafts.index(3);
    QSignalSpy layouts(&drafts, &QAbstractItemModel::layoutChanged);
    QSignalSpy left(&drafts, &QAbstractItemModel::rowsRemoved);
    state().demo().update("D-3", [](ZezuzozTask& task) { task.draftRank = 0.5; });
    EXPECT_EQ(columnIDs(drafts), (std::vector<std::string>{"D-3", "D-1", "D-2", "D-4"}));
    EXPECT_EQ(moving.row(), 0);
    EXPECT_EQ(first.row(), 1);
    EXPECT_EQ(last.row(), 3);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(left.count(), 0);
    state().demo().update("D-3", [](ZezuzozTask& task) { task.title = "Renamed"; });
    EXPECT_EQ(layouts.count(), 1) << "a change that keeps the rank keeps the place";
}

// The merge rule changing outside the tasks moves the review between the two columns that read it,
// as one removed and one inserted row.
TEST_F(BoardScope, PlacingAgainMovesAReviewThatNowWaitsForAMerge)
{
    useTasks(startingTasks());
    BoardColumnProxy reviewing(scope(), ColumnID::of(TaskState::reviewing));
    BoardColumnProxy pending(scope(), ColumnID::pendingMerge());
    ASSERT_EQ(reviewing.rowCount(), 1);
    ASSERT_EQ(pending.rowCount(), 0);
    QSignalSpy left(&reviewing, &QAbstractItemModel::rowsRemoved);
    QSignalSpy came(&pending, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&pending, &QAbstractItemModel::modelReset);
    pendingMerge = true;
    scope().placeAgain();
    EXPECT_EQ(reviewing.rowCount(), 0);
    ASSERT_EQ(pending.rowCount(), 1);
    EXPECT_EQ(pending.task(0)->id, "PM-1");
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(came.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed(), 1) << "only the row that moved is told";
    scope().placeAgain();
    EXPECT_EQ(changed(), 1) << "nothing moved, nothing told";
}

} // namespace
} // namespace boardtest
