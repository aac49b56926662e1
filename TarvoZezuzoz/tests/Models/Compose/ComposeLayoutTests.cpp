// The composer's own rules: when the reading panel stacks under the editor, when the AI button is
// busy, and the action bar's checklist line.

#include <TarvoZezuzoz/Models/Compose/ComposeLayout.h>

#include <gtest/gtest.h>

namespace {

TEST(ComposeLayout, StacksByTheRoomLeftAfterTheSidebarAndAWideWindowsTaskPanel)
{
    struct Row {
        const char* name;
        double window;
        double sidebar;
        bool taskPanel;
        bool stacked;
    };
    const std::vector<Row> rows{
        {"just under the threshold", 1059.5, 0, false, true},
        {"at the threshold", 1060, 0, false, false},
        {"the sidebar takes room", 1300, 260, false, true},
        {"the sidebar leaves room", 1320, 260, false, false},
        {"a wide window's task panel counts", 1439.5, 0, true, true},
        {"a wide window with room for the task panel", 1440, 0, true, false},
        {"the task panel counts from 1180", 1180, 0, true, true},
        {"a narrower window's task panel does not count", 1179, 0, true, false},
        {"a hidden task panel never counts", 1440, 0, false, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComposeLayout::isStacked(row.window, row.sidebar, row.taskPanel), row.stacked) << row.name;
}

TEST(ComposeLayout, TheAIButtonIsBusyFromTheAskUntilTheDraftStopsRunning)
{
    struct Row {
        const char* name;
        bool asked;
        std::optional<Wire::DraftState> state;
        bool busy;
    };
    const std::vector<Row> rows{
        {"nothing asked", false, std::nullopt, false},
        {"asked, not reported yet", true, std::nullopt, true},
        {"choosing a goal", true, Wire::DraftState::choosing, true},
        {"reading code", true, Wire::DraftState::reading, true},
        {"waiting for a goal", true, Wire::DraftState::needsGoal, false},
        {"ready", true, Wire::DraftState::ready, false},
        {"failed", true, Wire::DraftState::failed, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComposeLayout::isAIBusy(row.asked, row.state), row.busy) << row.name;
}

TEST(ComposeLayout, TheChecklistLineCountsChecksOrAsksThePlannerForThem)
{
    EXPECT_EQ(ComposeLayout::checklistLine(0, "Planner"), "No “Done when” checklist yet. Planner will propose one with the plan.");
    EXPECT_EQ(ComposeLayout::checklistLine(1, "Nova"), "1 check becomes a proof requirement for Nova.");
    EXPECT_EQ(ComposeLayout::checklistLine(3, "Planner"), "3 checks become proof requirements for Planner.");
}

} // namespace
