#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/State/Sheets.h>

namespace statetest {
namespace {

class Start : public StateFixture {};

TEST_F(Start, WithNothingStoredTheStateOpensOnTheSampleGoal)
{
    EXPECT_EQ(state().navigation().destination(), Destination::goal("goal-auth"));
    EXPECT_EQ(state().preferences().layout(), GoalLayout::board);
    EXPECT_EQ(boardDefaults().string("goalLayout"), "Board") << "the start layout is stored back";
    EXPECT_EQ(state().preferences().goalTaskFilter(), GoalTaskFilter::everyone);
    EXPECT_EQ(state().preferences().goalScope(), Preferences::GoalScope::following);
    EXPECT_EQ(state().navigation().taskOpening(), Navigation::TaskOpening::fullView);
    EXPECT_FALSE(state().navigation().showInspector());
    EXPECT_EQ(state().navigation().selectedTask(), "ATL-147");
    EXPECT_FALSE(state().navigation().focusedTask());
    EXPECT_FALSE(state().sheets().showOnboarding());
    EXPECT_FALSE(state().demoLaunch());
    EXPECT_EQ(state().windowLayout().windowWidth(), 1600);
}

TEST_F(Start, TheOlderPanelKeyIsRemoved)
{
    boardDefaults().setBool("taskPanel", true);
    state();
    EXPECT_FALSE(boardDefaults().contains("taskPanel"));
}

struct StoredCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> stored;
    std::vector<std::string> arguments;
    std::function<void(const AppState&)> check;
};

class StoredAndLaunched : public StateFixture, public ::testing::WithParamInterface<StoredCase> {};

// Stored texts must match exactly; launch words are forgiving.
TEST_P(StoredAndLaunched, GiveTheStartValues)
{
    for (const auto& [key, value] : GetParam().stored)
        boardDefaults().setString(key, value);
    launch(GetParam().arguments);
    GetParam().check(state());
}

using Opening = Navigation::TaskOpening;

INSTANTIATE_TEST_SUITE_P(
    Start, StoredAndLaunched,
    ::testing::Values(
        StoredCase{"storedLayoutInLowerCaseIsNoLayout", {{"goalLayout", "timeline"}}, {},
                   [](const AppState& s) { EXPECT_EQ(s.preferences().layout(), GoalLayout::board); }},
        StoredCase{"launchedLayoutIsCapitalised", {}, {"app", "-layout", "timeline"},
                   [](const AppState& s) { EXPECT_EQ(s.preferences().layout(), GoalLayout::timeline); }},
        StoredCase{"unknownLaunchedLayoutIsIgnored", {{"goalLayout", "List"}}, {"app", "-layout", "grid"},
                   [](const AppState& s) { EXPECT_EQ(s.preferences().layout(), GoalLayout::list); }},
        StoredCase{"panelOpenWithoutPanelOpeningStaysHidden", {{"taskPanelOpen", "true"}}, {},
                   [](const AppState& s) { EXPECT_FALSE(s.navigation().showInspector()); }},
        StoredCase{"panelOpenWithPanelOpeningShows", {{"taskPanelOpen", "true"}, {"taskOpening", "panel"}}, {},
                   [](const AppState& s) {
                       EXPECT_TRUE(s.navigation().showInspector());
                       EXPECT_EQ(s.navigation().taskOpening(), Opening::panel);
                   }},
        StoredCase{"unknownOpeningIsFullView", {{"taskOpening", "Panel"}}, {},
                   [](const AppState& s) { EXPECT_EQ(s.navigation().taskOpening(), Opening::fullView); }},
        StoredCase{"filterOnlyExactlyYou", {{"goalTaskFilter", "mine"}}, {},
                   [](const AppState& s) { EXPECT_EQ(s.preferences().goalTaskFilter(), GoalTaskFilter::everyone); }},
        StoredCase{"filterYou", {{"goalTaskFilter", "You"}}, {},
                   [](const AppState& s) { EXPECT_EQ(s.preferences().goalTaskFilter(), GoalTaskFilter::mine); }},
        StoredCase{"launchedFilterMe", {}, {"app", "-goaltasks", "ME"},
                   [](const AppState& s) {
                       EXPECT_EQ(s.preferences().goalTaskFilter(), GoalTaskFilter::mine);
                       EXPECT_EQ(s.boardDefaults().string("goalTaskFilter"), "You");
                   }},
        StoredCase{"unknownLaunchedFilterChangesNothing", {{"goalTaskFilter", "You"}}, {"app", "-goaltasks", "them"},
                   [](const AppState& s) { EXPECT_EQ(s.preferences().goalTaskFilter(), GoalTaskFilter::mine); }},
        StoredCase{"taskThenFocus", {}, {"app", "-task", "ATL-144", "-focus", "ATL-160"},
                   [](const AppState& s) {
                       EXPECT_EQ(s.navigation().selectedTask(), "ATL-160");
                       EXPECT_EQ(s.navigation().focusedTask(), "ATL-160");
                       EXPECT_TRUE(s.navigation().showInspector());
                   }},
        StoredCase{"inspectorFalseWins", {}, {"app", "-task", "ATL-144", "-inspector", "NO"},
                   [](const AppState& s) { EXPECT_FALSE(s.navigation().showInspector()); }},
        StoredCase{"destinationPageWord", {}, {"app", "-mock", "no", "-destination", "inbox"},
                   [](const AppState& s) {
                       EXPECT_EQ(s.navigation().destination().kind(), Destination::Kind::inbox);
                       EXPECT_FALSE(s.demoLaunch());
                   }},
        StoredCase{"timelineMergedLaunched", {}, {"app", "-timelineMerged", "YES"},
                   [](const AppState& s) {
                       EXPECT_TRUE(s.preferences().timelineShowsMerged());
                       EXPECT_TRUE(s.appDefaults().boolValue("timelineShowsMerged"));
                   }},
        StoredCase{"onboardingLaunched", {}, {"app", "-onboardingFromWorkspace", "1"},
                   [](const AppState& s) {
                       EXPECT_TRUE(s.sheets().showOnboarding());
                       EXPECT_TRUE(s.sheets().onboardingCanCancel());
                       EXPECT_TRUE(s.demoLaunch());
                   }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Start, PreferencesSurviveARestart)
{
    state().setGoalLayout(GoalLayout::timeline);
    state().preferences().setGoalScope(Preferences::GoalScope::all);
    state().preferences().setBoardHidesEmptyColumns(true);
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    boardDefaults().sync();
    appDefaults().sync();
    launch({});
    DefaultsStore reread(folder("board.ini"));
    EXPECT_EQ(reread.string("goalLayout"), "Timeline");
    EXPECT_EQ(state().preferences().goalScope(), Preferences::GoalScope::all);
    EXPECT_TRUE(state().preferences().boardHidesEmptyColumns());
    EXPECT_EQ(state().navigation().taskOpening(), Navigation::TaskOpening::panel);
}

} // namespace
} // namespace statetest
