#include <TarvoZezuzoz/Models/TaskList/TaskListRules.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TaskListRules::Entry;
using TS = TaskState;

// Entries as a person reads them: "# Building 3" for a header, the task's id for a row.
std::vector<std::string> drawn(const std::vector<Entry>& entries, const std::vector<std::string>& ids)
{
    std::vector<std::string> lines;
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::header)
            lines.push_back("# " + std::string(label(entry.state)) + " " + std::to_string(entry.value));
        else
            lines.push_back(ids[entry.value]);
    }
    return lines;
}

struct ListCase {
    const char* name;
    std::vector<std::string> ids;
    std::vector<TaskState> states;
    std::set<TaskState> folded;
    std::vector<std::string> lines;
    std::vector<std::string> keyboard;
};

class TaskListLayout : public testing::TestWithParam<ListCase> {};

TEST_P(TaskListLayout, GroupsFollowTheStatesAndRowsTheGivenOrder)
{
    const ListCase& row = GetParam();
    EXPECT_EQ(drawn(TaskListRules::entries(TaskListRules::groups(row.states), row.folded), row.ids), row.lines);
    EXPECT_EQ(TaskListRules::keyboardOrder(row.ids, row.states, row.folded), row.keyboard);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TaskListLayout,
    testing::Values(
        ListCase{"Empty", {}, {}, {}, {}, {}},
        ListCase{"ThreeBuildingOneHeader", {"A", "B", "C"}, {TS::building, TS::building, TS::building}, {},
                 {"# Building 3", "A", "B", "C"}, {"A", "B", "C"}},
        ListCase{"GivenOrderKeptInsideAGroup", {"B", "A"}, {TS::reviewing, TS::reviewing}, {}, {"# Reviewing 2", "B", "A"}, {"B", "A"}},
        ListCase{"StatesInTheirFixedOrder",
                 {"M", "D", "R", "X", "P"},
                 {TS::merged, TS::drafting, TS::reviewing, TS::closed, TS::planning},
                 {},
                 {"# Drafting 1", "D", "# Planning 1", "P", "# Reviewing 1", "R", "# Merged 1", "M", "# Closed 1", "X"},
                 {"D", "P", "R", "M", "X"}},
        ListCase{"FoldedGroupKeepsHeaderAndCount",
                 {"B1", "R1", "R2", "M1"},
                 {TS::building, TS::reviewing, TS::reviewing, TS::merged},
                 {TS::reviewing},
                 {"# Building 1", "B1", "# Reviewing 2", "# Merged 1", "M1"},
                 {"B1", "M1"}},
        ListCase{"FoldOfAnAbsentStateChangesNothing", {"A"}, {TS::backlog}, {TS::cancelled}, {"# Backlog 1", "A"}, {"A"}},
        ListCase{"EveryGroupFolded", {"A", "B"}, {TS::cancelled, TS::awaitingApproval}, {TS::cancelled, TS::awaitingApproval},
                 {"# Awaiting approval 1", "# Cancelled 1"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaskListFolds, AClickFoldsAnOpenGroupAndOpensAFoldedOne)
{
    const std::set<TaskState> once = TaskListRules::toggled({}, TS::reviewing);
    EXPECT_EQ(once, (std::set<TaskState>{TS::reviewing}));
    EXPECT_EQ(TaskListRules::toggled(once, TS::building), (std::set<TaskState>{TS::building, TS::reviewing}));
    EXPECT_TRUE(TaskListRules::toggled(once, TS::reviewing).empty());
}

struct WidthCase {
    const char* name;
    double window;
    double sidebar;
    bool panel;
    bool compact;
};

class TaskListWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(TaskListWidth, CompactBelowTheRoomLeftStrictly)
{
    const WidthCase& row = GetParam();
    EXPECT_EQ(TaskListRules::isCompact(row.window, row.sidebar, row.panel), row.compact);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, TaskListWidth,
    testing::Values(WidthCase{"DockedPanelSubtracted", 1300, 250, true, true}, WidthCase{"NoPanelRoomEnough", 1300, 250, false, false},
                    WidthCase{"NarrowWindowPanelFloats", 1179, 68, true, false}, WidthCase{"PanelDocksAtExactly1180", 1180, 68, true, true},
                    WidthCase{"Exactly860IsNotCompact", 1110, 250, false, false}, WidthCase{"JustBelow860", 1109.5, 250, false, true},
                    WidthCase{"DockedExactly860", 1490, 250, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadgeCase {
    const char* name;
    bool hand;
    bool needsYou;
    std::optional<std::chrono::seconds> startsIn;
    TaskListRules::Badges::Waiting waiting;
    bool schedule;
};

class TaskListBadges : public testing::TestWithParam<BadgeCase> {};

TEST_P(TaskListBadges, HandOutranksNeedsYouAndOnlyAFutureStartShows)
{
    const BadgeCase& row = GetParam();
    const ZezuzozTask::TimePoint now = ZezuzozTask::TimePoint(std::chrono::hours(500'000));
    ZezuzozTask task;
    if (row.hand)
        task.hand = HandRaise{};
    task.needsYou = row.needsYou;
    if (row.startsIn)
        task.startAt = now + *row.startsIn;
    const TaskListRules::Badges badges = TaskListRules::badges(task, now);
    EXPECT_EQ(badges.waiting, row.waiting);
    EXPECT_EQ(badges.startsAt.has_value(), row.schedule);
}

using Waiting = TaskListRules::Badges::Waiting;
INSTANTIATE_TEST_SUITE_P(
    Badges, TaskListBadges,
    testing::Values(BadgeCase{"Nothing", false, false, std::nullopt, Waiting::none, false},
                    BadgeCase{"HandAndNeedsYouShowsHand", true, true, std::nullopt, Waiting::hand, false},
                    BadgeCase{"NeedsYou", false, true, std::nullopt, Waiting::you, false},
                    BadgeCase{"StartAhead", false, false, std::chrono::seconds(60), Waiting::none, true},
                    BadgeCase{"StartNowIsNotAhead", false, false, std::chrono::seconds(0), Waiting::none, false},
                    BadgeCase{"StartPassed", false, true, std::chrono::seconds(-60), Waiting::you, false}),
    [](const auto& info) { return std::string(info.param.name); });

Agent person(std::string name, std::optional<std::string> login)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    return agent;
}

TEST(TaskListOwner, YouByLoginNeverByAName)
{
    const Agent me = person("Linnea Dorvan", "ldorvan");
    EXPECT_EQ(TaskListRules::ownerLabel(person("Linnea Dorvan", "ldorvan"), me), "You");
    EXPECT_EQ(TaskListRules::ownerLabel(person("Linnea Dorvan", "linnea2"), me), "Linnea");
    EXPECT_EQ(TaskListRules::ownerLabel(person("Linnea Dorvan", std::nullopt), me), "Linnea");
    EXPECT_EQ(TaskListRules::ownerLabel(person("Oskar", "oskarv"), me), "Oskar");
}

TEST(TaskListColumns, CompactNarrowsEffortProgressPeopleAndDropsTheGoal)
{
    EXPECT_EQ(TaskListRules::columns(false, true), (TaskListRules::Columns{160, true, 240, 150, true}));
    EXPECT_EQ(TaskListRules::columns(false, false), (TaskListRules::Columns{160, false, 240, 150, true}));
    EXPECT_EQ(TaskListRules::columns(true, true), (TaskListRules::Columns{110, false, 150, 40, false}));
}

TEST(TaskListColumns, ProgressWidensIntoSpareRoomOnlyAsFarAsItsContentNeeds)
{
    struct Row {
        int content;
        int spare;
        int width;
    };
    const Row rows[] = {
        {120, 500, 150}, // fits its own column: never narrower, never wider
        {190, 500, 190}, // wider content takes what it needs from the spare room
        {190, 25, 175},  // and no more than there is
        {190, 0, 150},   // no spare room: cut at the column's width
        {190, -40, 150}, // leading columns already over their room take nothing from it
    };
    for (const Row& row : rows)
        EXPECT_EQ(TaskListRules::progressWidth(150, row.content, row.spare), row.width) << row.content << " " << row.spare;
}

TEST(TaskListSelection, MarkedOnlyWhileThePanelIsOn)
{
    EXPECT_TRUE(TaskListRules::isSelected(true, "A", "A"));
    EXPECT_FALSE(TaskListRules::isSelected(false, "A", "A"));
    EXPECT_FALSE(TaskListRules::isSelected(true, "B", "A"));
}

} // namespace
