#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewGrouping.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace overviewgroupingtest {

using List = OverviewGrouping::List;
using Kind = OverviewGrouping::RowChange::Kind;
using RowChange = OverviewGrouping::RowChange;

const Agent me{"Linnea Dorvan", {}, true, "ldorvan", false};

ZezuzozTask task(std::string id, TaskState state, double rank = 0)
{
    ZezuzozTask made;
    made.id = std::move(id);
    made.goalID = "g1";
    made.state = state;
    made.span = {5, 9};
    made.draftRank = rank;
    made.queueRank = rank;
    return made;
}

// Holds the goal's tasks as the task list does and hands the grouping pointers and lookups into it.
struct Goal {
    std::vector<ZezuzozTask> tasks;
    OverviewGrouping grouping;

    static OverviewGrouping::Rules rules() { return {11, [](const ZezuzozTask& t) { return t.detail == "green"; }, me}; }

    explicit Goal(std::vector<ZezuzozTask> start) : tasks(std::move(start)) { grouping.regroup(pointers(), rules()); }

    std::vector<const ZezuzozTask*> pointers() const
    {
        std::vector<const ZezuzozTask*> out;
        for (const ZezuzozTask& t : tasks)
            if (t.goalID == "g1")
                out.push_back(&t);
        return out;
    }

    std::vector<RowChange> change(const std::string& id, const std::function<void(ZezuzozTask&)>& edit)
    {
        edit(*std::ranges::find(tasks, id, &ZezuzozTask::id));
        return placed({id});
    }

    std::vector<RowChange> placed(const std::vector<std::string>& ids)
    {
        return grouping.place(
            ids,
            [this](std::string_view id) -> const ZezuzozTask* {
                const auto found = std::ranges::find(tasks, id, &ZezuzozTask::id);
                return found == tasks.end() || found->goalID != "g1" ? nullptr : &*found;
            },
            rules());
    }

    // The lists a whole regrouping gives now.
    OverviewGrouping fresh() const
    {
        OverviewGrouping made;
        made.regroup(pointers(), rules());
        return made;
    }
};

void expectSameLists(const OverviewGrouping& placed, const OverviewGrouping& fresh, const char* name)
{
    for (List list : OverviewGrouping::allLists)
        EXPECT_EQ(placed.ids(list), fresh.ids(list)) << name << " list " << int(list);
}

std::vector<ZezuzozTask> start()
{
    return {task("D1", TaskState::drafting, 3), task("D2", TaskState::drafting, 1), task("D3", TaskState::drafting, 2),
            task("B1", TaskState::building),   task("B2", TaskState::building),    task("P1", TaskState::planning),
            task("M1", TaskState::merged),     task("X1", TaskState::backlog)};
}

struct ChangeRow {
    const char* name;
    std::string id;
    std::function<void(ZezuzozTask&)> edit;
    std::vector<RowChange> expected;
};

// One task's change is one row's change: moved between lists, moved within its list or changed in place.
TEST(OverviewGrouping, AChangedTaskChangesItsOwnRowsOnly)
{
    const std::vector<ChangeRow> rows{
        {"a draft starts building", "D2", [](ZezuzozTask& t) { t.state = TaskState::building; },
         {{Kind::removed, List::drafts, 0, 0, "D2"}, {Kind::inserted, List::inMotion, 0, 0, "D2"}}},
        {"a backlog task starts building and stands after the others in the task list's order", "X1",
         [](ZezuzozTask& t) { t.state = TaskState::building; }, {{Kind::inserted, List::inMotion, 2, 2, "X1"}}},
        {"a draft ranked last", "D2", [](ZezuzozTask& t) { t.draftRank = 9; }, {{Kind::moved, List::drafts, 0, 2, "D2"}}},
        {"a draft ranked first", "D1", [](ZezuzozTask& t) { t.draftRank = 0; }, {{Kind::moved, List::drafts, 2, 0, "D1"}}},
        {"a new line of detail", "B2", [](ZezuzozTask& t) { t.detail = "Writing tests"; }, {{Kind::changed, List::inMotion, 1, 1, "B2"}}},
        {"a raised hand", "B1", [](ZezuzozTask& t) { t.hand = HandRaise{}; },
         {{Kind::removed, List::inMotion, 0, 0, "B1"}, {Kind::inserted, List::needsYou, 0, 0, "B1"}}},
        {"cancelled", "P1", [](ZezuzozTask& t) { t.state = TaskState::cancelled; }, {{Kind::removed, List::planning, 0, 0, "P1"}}},
        {"out of the backlog", "X1", [](ZezuzozTask& t) { t.state = TaskState::planning; }, {{Kind::inserted, List::planning, 1, 1, "X1"}}},
        {"moved to another goal", "B1", [](ZezuzozTask& t) { t.goalID = "g2"; }, {{Kind::removed, List::inMotion, 0, 0, "B1"}}},
        {"merged long ago", "M1", [](ZezuzozTask& t) { t.span.last = 1; }, {{Kind::removed, List::recentlyLanded, 0, 0, "M1"}}},
    };
    for (const ChangeRow& row : rows) {
        Goal goal(start());
        EXPECT_EQ(goal.change(row.id, row.edit), row.expected) << row.name;
        expectSameLists(goal.grouping, goal.fresh(), row.name);
    }
}

// The keyboard steps through the blocks as the page shows them, skipping folded ones; a task with a
// needs-you card is stepped on there only.
TEST(OverviewGrouping, TheKeyboardOrderFollowsTheUnfoldedBlocksDownThePage)
{
    std::vector<ZezuzozTask> tasks = start();
    tasks.push_back(task("Q1", TaskState::drafting, 1));
    tasks.back().queued = true;
    std::ranges::find(tasks, std::string("B1"), &ZezuzozTask::id)->hand = HandRaise{};
    const Goal goal(tasks);
    struct Row {
        const char* folded;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows{
        {"", {"B1", "Q1", "P1", "D2", "D3", "D1", "B2", "M1"}},
        {"needsYou", {"Q1", "P1", "D2", "D3", "D1", "B2", "M1"}},
        {"upNext", {"B1", "B2", "M1"}},
        {"queue,drafts", {"B1", "P1", "B2", "M1"}},
        {"inMotion,landed", {"B1", "Q1", "P1", "D2", "D3", "D1"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OverviewRules::keyboardOrder(goal.grouping, OverviewCollapse(row.folded)), row.expected) << "folded: " << row.folded;
}

TEST(OverviewGrouping, AGoneTaskIsOneRemovedRowAndAnUnknownIdNothing)
{
    Goal goal(start());
    goal.tasks.erase(goal.tasks.begin() + 3);
    EXPECT_EQ(goal.placed({"B1", "NOPE-1"}), (std::vector<RowChange>{{Kind::removed, List::inMotion, 0, 0, "B1"}}));
    expectSameLists(goal.grouping, goal.fresh(), "gone");
    EXPECT_EQ(goal.grouping.listOf("B1"), std::nullopt);
}

// A task the grouping has not seen counts as after every other in the task list's order, as a
// task appended to the list does.
TEST(OverviewGrouping, ANewTaskJoinsAfterTheOthersWithItsKey)
{
    Goal goal(start());
    goal.tasks.push_back(task("D4", TaskState::drafting, 1));
    EXPECT_EQ(goal.placed({"D4"}), (std::vector<RowChange>{{Kind::inserted, List::drafts, 1, 1, "D4"}}));
    expectSameLists(goal.grouping, goal.fresh(), "appended");
}

// Many changes in a row keep the lists equal to grouping the goal afresh, and a task waiting on
// the person carries its reason and sentence.
TEST(OverviewGrouping, ChangesInARowMatchAFreshGrouping)
{
    Goal goal(start());
    goal.change("B2", [](ZezuzozTask& t) {
        t.state = TaskState::reviewing;
        t.detail = "green";
    });
    goal.change("D1", [](ZezuzozTask& t) { t.queued = true; });
    goal.change("P1", [](ZezuzozTask& t) {
        t.needsYou = true;
        t.question = "Which port?";
    });
    goal.change("D3", [](ZezuzozTask& t) { t.draftRank = 0.5; });
    expectSameLists(goal.grouping, goal.fresh(), "in a row");
    EXPECT_EQ(goal.grouping.ids(List::needsYou), (std::vector<std::string>{"P1", "B2"}));
    ASSERT_TRUE(goal.grouping.wait("P1"));
    EXPECT_EQ(goal.grouping.wait("P1")->reason, GoalOverviewSections::Reason::question);
    EXPECT_EQ(goal.grouping.wait("P1")->sentence, GoalOverviewSections::Sentence::question);
    EXPECT_EQ(goal.grouping.wait("D1"), nullptr);
    EXPECT_EQ(goal.grouping.upNextCount(), 3u);
}

// Grouping another goal in the same grouping gives what a new grouping of it gives: nothing of the
// goal before stays, neither its tasks nor where they stood, nor a wait.
TEST(OverviewGrouping, AnotherGoalIsGroupedAsIfFirst)
{
    std::vector<ZezuzozTask> first{task("A1", TaskState::drafting, 2), task("A2", TaskState::drafting, 1), task("A3", TaskState::building)};
    first[2].needsYou = true;
    first[2].question = "Which port?";
    std::vector<ZezuzozTask> second{task("B1", TaskState::backlog), task("B2", TaskState::backlog), task("B3", TaskState::drafting)};
    const auto pointers = [](const std::vector<ZezuzozTask>& tasks) {
        std::vector<const ZezuzozTask*> out;
        for (const ZezuzozTask& t : tasks)
            out.push_back(&t);
        return out;
    };
    OverviewGrouping grouping;
    grouping.regroup(pointers(first), Goal::rules());
    ASSERT_EQ(grouping.ids(List::needsYou), std::vector<std::string>{"A3"});
    grouping.regroup(pointers(second), Goal::rules());
    OverviewGrouping made;
    made.regroup(pointers(second), Goal::rules());
    expectSameLists(grouping, made, "another goal");
    EXPECT_EQ(grouping.ids(List::drafts), std::vector<std::string>{"B3"});
    for (const char* id : {"A1", "A2", "A3", "B1", "B2"}) {
        EXPECT_EQ(grouping.listOf(id), std::nullopt) << id;
        EXPECT_EQ(grouping.wait(id), nullptr) << id;
    }
    EXPECT_EQ(grouping.listOf("B3"), List::drafts);
    const std::vector<RowChange> changes = grouping.place({"A3"}, [](std::string_view) { return nullptr; }, Goal::rules());
    EXPECT_TRUE(changes.empty()) << "a task of the goal before is not in this one";
}

} // namespace overviewgroupingtest
