// The flow bar's states and segment widths, narrow bars included.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace goalflowtest {
namespace {

std::vector<ZezuzozTask> tasksIn(std::initializer_list<TaskState> states)
{
    std::vector<ZezuzozTask> tasks;
    for (const TaskState state : states) {
        ZezuzozTask task;
        task.id = "T-" + std::to_string(tasks.size() + 1);
        task.state = state;
        tasks.push_back(std::move(task));
    }
    return tasks;
}

std::vector<ZezuzozTask> queuedIn(std::initializer_list<TaskState> states)
{
    std::vector<ZezuzozTask> tasks = tasksIn(states);
    for (ZezuzozTask& task : tasks) {
        task.id = "Q" + task.id;
        task.queued = true;
    }
    return tasks;
}

std::vector<ZezuzozTask> joined(std::vector<ZezuzozTask> first, const std::vector<ZezuzozTask>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

using Board::ColumnID;
using GoalFlow::StateCount;

StateCount in(TaskState state, std::size_t count)
{
    return {ColumnID::of(state), count};
}

const Board::PendingMergeTest noPendingMerge = [](const ZezuzozTask&) { return false; };

std::vector<StateCount> flowOf(const std::vector<ZezuzozTask>& tasks, const Board::PendingMergeTest& pendingMerge)
{
    return GoalFlow::populated(GoalTally::of(tasks, GoalTaskScope{}, pendingMerge));
}

TEST(GoalFlow, PopulatedColumnsInTheStatesOrder)
{
    struct Case {
        const char* name;
        std::vector<ZezuzozTask> tasks;
        std::vector<StateCount> populated;
    };
    const std::vector<Case> cases{
        {"none", {}, {}},
        {"mixed", tasksIn({TaskState::cancelled, TaskState::building, TaskState::merged, TaskState::building}),
         {in(TaskState::building, 2), in(TaskState::merged, 1), in(TaskState::cancelled, 1)}},
        {"firstAndLast", tasksIn({TaskState::closed, TaskState::drafting, TaskState::closed}), {in(TaskState::drafting, 1), in(TaskState::closed, 2)}},
        {"queuedCountInTheQueue", joined(tasksIn({TaskState::building, TaskState::drafting}), queuedIn({TaskState::building, TaskState::planning})),
         {in(TaskState::drafting, 1), {ColumnID::queued(), 2}, in(TaskState::building, 1)}},
        {"queueAlone", queuedIn({TaskState::reviewing}), {{ColumnID::queued(), 1}}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(flowOf(row.tasks, noPendingMerge), row.populated) << row.name;
}

// The flow bar's legend and the board's column headers count the same tasks in the same place:
// a building task waiting for a slot and a new task waiting to be planned are queued on both, and a
// review waiting for a person to merge it is in Pending merge on both.
TEST(GoalFlow, CountsAgreeWithTheBoardsColumns)
{
    std::vector<ZezuzozTask> tasks = joined(
        tasksIn({TaskState::building, TaskState::planning, TaskState::reviewing, TaskState::reviewing, TaskState::drafting, TaskState::merged}),
        queuedIn({TaskState::building, TaskState::planning, TaskState::drafting}));
    const std::string readyToMerge = tasks[3].id;
    const Board::PendingMergeTest pendingMerge = [&](const ZezuzozTask& task) { return task.id == readyToMerge; };
    std::vector<StateCount> board;
    for (const Board::Column& column : Board::columns(tasks, true, pendingMerge))
        board.push_back({column.id, column.tasks.size()});
    std::vector<StateCount> flow = flowOf(tasks, pendingMerge);
    const auto byLabel = [](const StateCount& a, const StateCount& b) { return a.label() < b.label(); };
    std::ranges::sort(board, byLabel);
    std::ranges::sort(flow, byLabel);
    EXPECT_EQ(flow, board);
    const std::vector<StateCount> ordered = flowOf(tasks, pendingMerge);
    EXPECT_EQ(ordered[1], (StateCount{ColumnID::queued(), 3}));
    EXPECT_EQ(ordered[4], in(TaskState::reviewing, 1));
    EXPECT_EQ(ordered[5], (StateCount{ColumnID::pendingMerge(), 1}));
    EXPECT_EQ(ordered[5].label(), "Pending merge");
}

TEST(GoalFlow, SegmentWidthsShareTheRoomLeftByTheGaps)
{
    const std::vector<StateCount> three{in(TaskState::building, 2), in(TaskState::merged, 1), in(TaskState::cancelled, 1)};
    struct Case {
        const char* name;
        std::vector<StateCount> populated;
        double width;
        std::vector<double> widths;
    };
    const std::vector<Case> cases{
        {"empty", {}, 620, {}},
        {"one", {in(TaskState::drafting, 4)}, 300, {300}},
        {"halfAndQuarters", three, 406, {200, 100, 100}},
        {"exactlyTheGaps", three, 6, {0, 0, 0}},
        {"narrowerThanTheGaps", three, 4, {0, 0, 0}},
        {"noWidth", three, 0, {0, 0, 0}},
    };
    for (const Case& row : cases) {
        const std::vector<double> widths = GoalFlow::segmentWidths(row.populated, row.width);
        ASSERT_EQ(widths.size(), row.widths.size()) << row.name;
        for (std::size_t index = 0; index < widths.size(); ++index)
            EXPECT_DOUBLE_EQ(widths[index], row.widths[index]) << row.name << " segment " << index;
    }
}

TEST(GoalFlow, SegmentsAndGapsFillTheBar)
{
    const std::vector<StateCount> counts{in(TaskState::planning, 3), in(TaskState::reviewing, 5), in(TaskState::merged, 7)};
    const std::vector<double> widths = GoalFlow::segmentWidths(counts, 500);
    EXPECT_DOUBLE_EQ(std::accumulate(widths.begin(), widths.end(), 0.0) + 2 * GoalFlow::segmentGap, 500);
}

} // namespace
} // namespace goalflowtest
