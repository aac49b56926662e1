// The flow bar's states and segment widths, narrow bars included.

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

using GoalFlow::StateCount;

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
         {{TaskState::building, 2}, {TaskState::merged, 1}, {TaskState::cancelled, 1}}},
        {"firstAndLast", tasksIn({TaskState::closed, TaskState::drafting, TaskState::closed}), {{TaskState::drafting, 1}, {TaskState::closed, 2}}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(GoalFlow::populated(row.tasks), row.populated) << row.name;
}

TEST(GoalFlow, SegmentWidthsShareTheRoomLeftByTheGaps)
{
    const std::vector<StateCount> three{{TaskState::building, 2}, {TaskState::merged, 1}, {TaskState::cancelled, 1}};
    struct Case {
        const char* name;
        std::vector<StateCount> populated;
        double width;
        std::vector<double> widths;
    };
    const std::vector<Case> cases{
        {"empty", {}, 620, {}},
        {"one", {{TaskState::drafting, 4}}, 300, {300}},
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
    const std::vector<StateCount> counts{{TaskState::planning, 3}, {TaskState::reviewing, 5}, {TaskState::merged, 7}};
    const std::vector<double> widths = GoalFlow::segmentWidths(counts, 500);
    EXPECT_DOUBLE_EQ(std::accumulate(widths.begin(), widths.end(), 0.0) + 2 * GoalFlow::segmentGap, 500);
}

} // namespace
} // namespace goalflowtest
