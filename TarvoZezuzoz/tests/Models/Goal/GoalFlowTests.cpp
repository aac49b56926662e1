// The flow bar's states and segment widths, narrow bars included.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>

#include <gtest/gtest.h>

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

using GoalFlow::StateCount;

StateCount in(TaskState state, std::size_t count)
{
    return {state, count};
}

std::vector<StateCount> flowOf(const std::vector<ZezuzozTask>& tasks)
{
    return GoalFlow::populated(GoalTally::of(tasks, GoalTaskScope{}));
}

TEST(GoalFlow, PopulatedStatesInTheStatesOrder)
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
        {"queuedCountInTheirState", joined(tasksIn({TaskState::building, TaskState::drafting}), queuedIn({TaskState::building, TaskState::planning})),
            {in(TaskState::drafting, 1), in(TaskState::planning, 1), in(TaskState::building, 2)}},
        {"queueAlone", queuedIn({TaskState::reviewing}), {in(TaskState::reviewing, 1)}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(flowOf(row.tasks), row.populated) << row.name;
}

// The legend names each task's state as its page does, while the board keeps its own columns: a
// building task waiting for a slot is Building in the legend and queued on the board, a review
// ready for a person to merge is Reviewing in the legend and in Pending merge on the board.
TEST(GoalFlow, CountsTasksByStateWhereTheBoardShowsThemByColumn)
{
    const std::vector<ZezuzozTask> tasks = joined(tasksIn({TaskState::reviewing, TaskState::reviewing, TaskState::merged}),
        queuedIn({TaskState::building}));
    const std::string readyToMerge = tasks[1].id;
    const Board::PendingMergeTest pendingMerge = [&](const ZezuzozTask& task) { return task.id == readyToMerge; };
    std::vector<std::string_view> legend;
    for (const StateCount& entry : flowOf(tasks))
        legend.push_back(entry.label());
    EXPECT_EQ(flowOf(tasks), (std::vector<StateCount>{in(TaskState::building, 1), in(TaskState::reviewing, 2), in(TaskState::merged, 1)}));
    EXPECT_EQ(legend, (std::vector<std::string_view>{"Building", "Reviewing", "Merged"}));
    std::vector<std::pair<std::string_view, std::size_t>> board;
    for (const Board::Column& column : Board::columns(tasks, true, pendingMerge))
        if (!column.tasks.empty())
            board.emplace_back(Board::look(column.id).title, column.tasks.size());
    EXPECT_EQ(board, (std::vector<std::pair<std::string_view, std::size_t>>{{"Queued", 1}, {"Reviewing", 1}, {"Pending merge", 1}, {"Merged", 1}}));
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
