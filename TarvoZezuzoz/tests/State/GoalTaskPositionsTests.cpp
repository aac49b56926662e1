#include <TarvoZezuzoz/State/GoalTaskPositions.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

ZezuzozTask placedTask(std::string id, std::string goal)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.goalID = std::move(goal);
    task.title = "Task " + task.id;
    return task;
}

// The positions of each goal's tasks found by walking the list.
std::vector<std::size_t> walked(const std::vector<ZezuzozTask>& tasks, const std::string& goal)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].goalID == goal)
            positions.push_back(i);
    return positions;
}

struct PositionsCase {
    const char* name;
    // Each step changes the list and says how; every step is told twice when `toldTwice`.
    std::vector<std::function<ListChanges(std::vector<ZezuzozTask>&)>> steps;
    bool toldTwice = false;
};

ListChanges moveTo(std::vector<ZezuzozTask>& tasks, std::size_t at, const std::string& goal)
{
    tasks[at].goalID = goal;
    return ListChanges::updatedOne(tasks[at].id);
}

class GoalTaskPositionsKept : public testing::TestWithParam<PositionsCase> {};

// The positions kept through each change answer as a walk over the list would, read after each step
// or only at the end.
TEST_P(GoalTaskPositionsKept, AnswerAsAWalkOverTheList)
{
    for (const bool readEachStep : {true, false}) {
        std::vector<ZezuzozTask> tasks{placedTask("a", "g1"), placedTask("b", "g2"), placedTask("c", "g1"), placedTask("d", "g3"),
                                       placedTask("e", "g2")};
        const auto positionOf = [&tasks](std::string_view id) -> std::optional<std::size_t> {
            for (std::size_t i = 0; i < tasks.size(); ++i)
                if (tasks[i].id == id)
                    return i;
            return std::nullopt;
        };
        GoalTaskPositions positions;
        std::uint64_t revision = 1;
        positions.of("g1", tasks, revision, true);
        for (const auto& step : GetParam().steps) {
            const ListChanges changes = step(tasks);
            ++revision;
            positions.follow(changes, tasks, revision, true, positionOf);
            if (GetParam().toldTwice)
                positions.follow(changes, tasks, revision, true, positionOf);
            if (readEachStep)
                for (const std::string goal : {"g1", "g2", "g3", "g4"})
                    EXPECT_EQ(positions.of(goal, tasks, revision, true), walked(tasks, goal)) << goal;
        }
        for (const std::string goal : {"g1", "g2", "g3", "g4"})
            EXPECT_EQ(positions.of(goal, tasks, revision, true), walked(tasks, goal)) << goal;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GoalTaskPositionsKept,
    testing::Values(PositionsCase{"TaskMovedToAnotherGoalAndBack",
                                  {[](auto& tasks) { return moveTo(tasks, 2, "g2"); }, [](auto& tasks) { return moveTo(tasks, 2, "g1"); }}},
                    PositionsCase{"LastTaskOfAGoalMovedToANewGoal", {[](auto& tasks) { return moveTo(tasks, 3, "g4"); }}},
                    PositionsCase{"TitleChangedOnly",
                                  {[](auto& tasks) {
                                      tasks[0].title = "Renamed";
                                      return ListChanges::updatedOne("a");
                                  }}},
                    PositionsCase{"TaskRemovedThenOneMoved",
                                  {[](auto& tasks) {
                                       tasks.erase(tasks.begin());
                                       return ListChanges{.removed = {"a"}};
                                   },
                                   [](auto& tasks) { return moveTo(tasks, 0, "g1"); }}},
                    PositionsCase{"TaskAddedFirst",
                                  {[](auto& tasks) {
                                      tasks.insert(tasks.begin(), placedTask("f", "g3"));
                                      return ListChanges{.added = {"f"}};
                                  }}},
                    PositionsCase{"UpdateOfATaskNoLongerThere",
                                  {[](auto& tasks) {
                                      tasks.pop_back();
                                      return ListChanges::updatedOne("e");
                                  }}},
                    PositionsCase{"EachChangeToldTwice",
                                  {[](auto& tasks) { return moveTo(tasks, 0, "g3"); }, [](auto& tasks) { return moveTo(tasks, 4, "g1"); }},
                                  true}),
    [](const testing::TestParamInfo<PositionsCase>& info) { return std::string(info.param.name); });

// A snapshot replaces the whole list, its goals' positions found as it is applied; the same number of
// tasks, so that no count tells the kept positions apart from the new.
ListChanges replacedByAnotherList(std::vector<ZezuzozTask>& tasks)
{
    tasks = {placedTask("x", "g2"), placedTask("a", "g4"), placedTask("y", "g2"), placedTask("z", "g1"), placedTask("w", "g3")};
    return ListChanges::whole();
}

INSTANTIATE_TEST_SUITE_P(Snapshot, GoalTaskPositionsKept, testing::Values(PositionsCase{"WholeListReplacedThenOneMoved", {replacedByAnotherList, [](auto& tasks) { return moveTo(tasks, 2, "g1"); }}}), [](const testing::TestParamInfo<PositionsCase>& info) { return std::string(info.param.name); });

} // namespace
