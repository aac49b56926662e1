// The mockups section's rules as tables: the current mockup with a stale choice, the starting
// choices from the defaults, the compare modes and what each draws, the match text, the status line
// and the dotted backdrop.

#include <TarvoZezuzoz/Models/Mockups/MockupsRules.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

namespace {

using MockupsRules::Compare;
using MockupsRules::Frame;
using MockupsRules::RowEnd;

Mockup screen(std::string id, double match = -1)
{
    Mockup mockup;
    mockup.id = std::move(id);
    mockup.title = "Screen " + mockup.id;
    mockup.kind = Mockup::Screen{"loginDefault", "https://app.example/login"};
    if (match >= 0)
        mockup.match = match;
    return mockup;
}

Mockup terminal(std::string id)
{
    Mockup mockup = screen(std::move(id));
    mockup.kind = Mockup::Terminal{{TermMockLine{"$ ls", TermMockLine::Style::command, std::nullopt}}};
    return mockup;
}

TEST(MockupsRules, CurrentAndStartingChoices)
{
    const std::vector<Mockup> mockups{screen("a"), screen("b")};
    EXPECT_EQ(MockupsRules::current(mockups, "b")->id, "b");
    EXPECT_EQ(MockupsRules::current(mockups, "gone")->id, "a") << "a choice that left falls back to the first";
    EXPECT_EQ(MockupsRules::current({}, "a"), nullptr);
    EXPECT_EQ(MockupsRules::startingSelection(mockups, std::string("b")), "b");
    EXPECT_EQ(MockupsRules::startingSelection(mockups, std::string("zz")), "a");
    EXPECT_EQ(MockupsRules::startingSelection({}, std::nullopt), "");
    EXPECT_EQ(MockupsRules::startingCompare(std::string("side")), Compare::side);
    EXPECT_EQ(MockupsRules::startingCompare(std::string("Side")), Compare::mockup);
    EXPECT_EQ(MockupsRules::startingCompare(std::string("built")), Compare::mockup);
    EXPECT_EQ(MockupsRules::startingCompare(std::nullopt), Compare::mockup);
}

TEST(MockupsRules, CompareModes)
{
    struct Row {
        const char* name;
        TaskState state;
        Compare compare;
        std::vector<Frame> frames;
    };
    const std::vector<Row> rows{
        {"building ignores the mode", TaskState::building, Compare::side, {Frame{false, true, false, std::nullopt}}},
        {"reviewing, the mockup with callouts", TaskState::reviewing, Compare::mockup, {Frame{false, true, false, std::nullopt}}},
        {"reviewing, the built one", TaskState::reviewing, Compare::built, {Frame{true, false, false, std::nullopt}}},
        {"merged, side by side",
         TaskState::merged,
         Compare::side,
         {Frame{false, false, true, "Mockup"}, Frame{true, false, true, "Built \u00B7 preview-491"}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MockupsRules::frames(row.state, row.compare), row.frames) << row.name;
    EXPECT_EQ(MockupsRules::rowEnd(TaskState::planning, terminal("t")), RowEnd::approvedWithPlan);
    EXPECT_EQ(MockupsRules::rowEnd(TaskState::awaitingApproval, screen("s")), RowEnd::approvedWithPlan);
    EXPECT_EQ(MockupsRules::rowEnd(TaskState::reviewing, screen("s")), RowEnd::compareControl);
    EXPECT_EQ(MockupsRules::rowEnd(TaskState::reviewing, terminal("t")), RowEnd::nothing);
    EXPECT_EQ(MockupsRules::rowEnd(TaskState::building, screen("s")), RowEnd::nothing);
    EXPECT_EQ(MockupsRules::title(Compare::side), "Side by side");
}

TEST(MockupsRules, MatchAndStatus)
{
    struct Row {
        double match;
        std::string text;
        bool full;
    };
    const std::vector<Row> rows{{0.99, "Built version matches the mockup \u00B7 99% visual match", true},
                                {0.985, "Built version matches the mockup \u00B7 98% visual match", false},
                                {1.0, "Built version matches the mockup \u00B7 100% visual match", true},
                                {0.97, "Built version matches the mockup \u00B7 97% visual match", false}};
    for (const Row& row : rows) {
        EXPECT_EQ(MockupsRules::matchText(TaskState::merged, screen("s", row.match)), row.text);
        EXPECT_EQ(MockupsRules::fullMatch(row.match), row.full) << row.match;
    }
    EXPECT_EQ(MockupsRules::matchText(TaskState::planning, screen("s", 0.97)), std::nullopt);
    EXPECT_EQ(MockupsRules::matchText(TaskState::merged, screen("s")), std::nullopt);

    ZezuzozTask task;
    Mockup mockup = screen("s");
    mockup.version = 2;
    EXPECT_EQ(MockupsRules::statusLine(mockup, task, "Reviewer"), "Proposed \u00B7 v2 by the planner");
    task.agent = Agent{"Reviewer", {}, false, std::nullopt, false};
    EXPECT_EQ(MockupsRules::statusLine(mockup, task, "Reviewer"), "Proposed \u00B7 v2 by the planner");
    task.agent = Agent{"Builder", {}, false, std::nullopt, false};
    mockup.status = Mockup::Status::changesRequested;
    EXPECT_EQ(MockupsRules::statusLine(mockup, task, "Reviewer"), "Changes requested \u00B7 v2 by Builder");
    EXPECT_EQ(MockupsRules::statusColor(Mockup::Status::approved), Palette::merged);
}

TEST(MockupsRules, DotGrid)
{
    using Dots = std::vector<std::pair<double, double>>;
    EXPECT_EQ(MockupsRules::dotGrid(30, 30), (Dots{{7, 7}, {21, 7}, {7, 21}, {21, 21}}));
    EXPECT_TRUE(MockupsRules::dotGrid(7, 100).empty());
    EXPECT_EQ(MockupsRules::dotGrid(21, 22).size(), 2u) << "one column";
}

} // namespace
