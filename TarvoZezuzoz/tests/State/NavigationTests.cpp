#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/State/CommandPalette.h>

#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Sheets.h>

namespace statetest {
namespace {

using Opening = Navigation::TaskOpening;

class Navigating : public StateFixture {};

TEST_F(Navigating, ChoosingThePageShownStillClosesWhatIsInFront)
{
    state().openFocus("ATL-144");
    state().composer().setComposing(true);
    state().sheets().setGoalSheet(MachineSheet::makeNew());
    state().sheets().setGoalPrefill(Wire::NewGoalIdea{"Billing", "", {}});
    state().navigation().setKeyboardCursor("ATL-144");
    state().setDestination(state().navigation().destination());
    EXPECT_FALSE(state().navigation().focusedTask());
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_FALSE(state().sheets().goalSheet());
    EXPECT_FALSE(state().sheets().goalPrefill());
    EXPECT_FALSE(state().navigation().keyboardCursor());
}

// Even the layout shown, chosen again, leaves the full task page for the goal page.
TEST_F(Navigating, ChoosingTheGoalLayoutClosesTheFullTaskPage)
{
    for (const GoalLayout layout : {GoalLayout::list, GoalLayout::list}) {
        state().openFocus("ATL-144");
        state().setGoalLayout(layout);
        EXPECT_EQ(state().preferences().layout(), layout);
        EXPECT_FALSE(state().navigation().focusedTask());
    }
}

TEST_F(Navigating, AnEqualAssignmentTellsNobody)
{
    const auto told = count(state().navigation(), &Navigation::changed);
    state().navigation().setSelectedTask(state().navigation().selectedTask());
    state().navigation().setShowInspector(state().navigation().showInspector());
    EXPECT_EQ(*told, 0);
}

TEST_F(Navigating, OpeningADocPutsItFirstAmongTheRecents)
{
    state().openFocus("ATL-144");
    state().setDestination(Destination::doc("D-2"));
    ASSERT_FALSE(state().palette().recentPaletteItems().empty());
    EXPECT_EQ(state().palette().recentPaletteItems().front(), PaletteItem::doc("D-2"));
    EXPECT_EQ(boardDefaults().stringList("paletteRecent.mockup"), (std::vector<std::string>{"doc:D-2", "task:ATL-144"}));
}

struct OpenCase {
    const char* name;
    Opening opening;
    bool panelOpen;
    std::string selected;
    std::string opened;
    bool toggled;
    // Expected afterwards.
    std::optional<std::string> focused;
    bool inspector;
};

class Opening_ : public StateFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(Opening_, FollowsHowTasksOpen)
{
    const OpenCase& row = GetParam();
    state().navigation().setTaskOpening(row.opening);
    state().navigation().setSelectedTask(row.selected);
    state().navigation().setShowInspector(row.panelOpen);
    if (row.toggled)
        state().toggleTask(row.opened);
    else
        state().openTask(row.opened);
    EXPECT_EQ(state().navigation().focusedTask(), row.focused);
    EXPECT_EQ(state().navigation().showInspector(), row.inspector);
    if (row.inspector || row.focused)
        EXPECT_EQ(state().navigation().selectedTask(), row.opened);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, Opening_,
    ::testing::Values(OpenCase{"fullViewOpensThePage", Opening::fullView, false, "ATL-147", "ATL-144", false, "ATL-144", false},
                      OpenCase{"panelOpensThePanel", Opening::panel, false, "ATL-147", "ATL-144", false, std::nullopt, true},
                      OpenCase{"toggleOnTheShownTaskCloses", Opening::panel, true, "ATL-144", "ATL-144", true, std::nullopt, false},
                      OpenCase{"toggleOnAnotherTaskShowsIt", Opening::panel, true, "ATL-147", "ATL-144", true, std::nullopt, true},
                      OpenCase{"toggleInFullViewOpensThePage", Opening::fullView, false, "ATL-144", "ATL-144", true, "ATL-144", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Navigating, OpeningATaskOutsideTheKeyboardListLeavesTheListAlone)
{
    state().navigation().setNavLayout(TaskKeyNav::Layout::board({{"ATL-147"}, {"ATL-160"}}));
    state().navigation().setTaskOpening(Opening::panel);
    state().openTask("ATL-144");
    EXPECT_TRUE(state().navigation().navList().empty());
    EXPECT_FALSE(state().navigation().keyboardCursor());
    state().openFocus("ATL-160");
    EXPECT_EQ(state().navigation().navList(), (std::vector<std::string>{"ATL-147", "ATL-160"}));
    EXPECT_EQ(state().navigation().keyboardCursor(), "ATL-160");
}

struct PanelCase {
    const char* name;
    double width;
    bool stores;
};

class PanelMemory : public StateFixture, public ::testing::WithParamInterface<PanelCase> {};

// The panel's state is remembered only as set in a wide window.
TEST_P(PanelMemory, IsKeptOnlyInAWideWindow)
{
    state().navigation().setTaskOpening(Opening::panel);
    state().resizeWindow(GetParam().width);
    state().toggleTaskPanel();
    EXPECT_TRUE(state().navigation().showInspector());
    EXPECT_EQ(boardDefaults().contains("taskPanelOpen"), GetParam().stores);
}

INSTANTIATE_TEST_SUITE_P(Navigation, PanelMemory,
                         ::testing::Values(PanelCase{"narrow", 1000, false}, PanelCase{"exactlyWide", 1180, true},
                                           PanelCase{"wide", 1600, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Navigating, TogglingThePanelInFullViewDoesNothing)
{
    state().toggleTaskPanel();
    EXPECT_FALSE(state().navigation().showInspector());
}

TEST_F(Navigating, SwitchingToFullViewClosesThePanelButPanelDoesNotOpenIt)
{
    state().navigation().setTaskOpening(Opening::panel);
    EXPECT_FALSE(state().navigation().showInspector());
    state().toggleTaskPanel();
    state().navigation().setTaskOpening(Opening::fullView);
    EXPECT_FALSE(state().navigation().showInspector());
    EXPECT_EQ(boardDefaults().string("taskOpening"), "fullView");
}

TEST_F(Navigating, TheEleventhRecentPushesOutTheOldestAndReopeningMovesToTheFront)
{
    for (int i = 1; i <= 11; ++i)
        state().palette().rememberRecent(PaletteItem::task("T-" + std::to_string(i)));
    ASSERT_EQ(state().palette().recentPaletteItems().size(), 10u);
    EXPECT_EQ(state().palette().recentPaletteItems().back(), PaletteItem::task("T-2"));
    state().palette().rememberRecent(PaletteItem::task("T-5"));
    EXPECT_EQ(state().palette().recentPaletteItems().front(), PaletteItem::task("T-5"));
    EXPECT_EQ(state().palette().recentPaletteItems().size(), 10u);
}

TEST_F(Navigating, OtherItemKindsChangeNoRecentsButAreWrittenAgain)
{
    state().palette().rememberRecent(PaletteItem::task("ATL-1"));
    boardDefaults().removeObject("paletteRecent.mockup");
    state().palette().rememberRecent(PaletteItem{PaletteItem::Kind::goal, "Billing"});
    EXPECT_EQ(state().palette().recentPaletteItems(), (std::vector{PaletteItem::task("ATL-1")}));
    EXPECT_EQ(boardDefaults().stringList("paletteRecent.mockup"), (std::vector<std::string>{"task:ATL-1"}));
}

TEST_F(Navigating, LoadingRecentsSkipsFormsItDoesNotKnow)
{
    boardDefaults().setStringList("paletteRecent.mockup", {"task:ATL-147", "note:x", "doc:D-2"});
    state().palette().loadRecent();
    EXPECT_EQ(state().palette().recentPaletteItems(), (std::vector{PaletteItem::task("ATL-147"), PaletteItem::doc("D-2")}));
}

TEST_F(Navigating, ASwitchLandsOnTheInboxAndKeepsTheSelection)
{
    state().navigation().setPageRestored(true);
    state().openFocus("ATL-144");
    state().didSwitchZezuzoz();
    EXPECT_FALSE(state().navigation().pageRestored());
    EXPECT_FALSE(state().navigation().focusedTask());
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox);
    EXPECT_EQ(state().navigation().selectedTask(), "ATL-144");
}

TEST_F(Navigating, StartingOnboardingInADemoLaunchCanBeCancelled)
{
    launch({"app", "-mock", "yes"});
    state().sheets().startOnboarding();
    EXPECT_TRUE(state().sheets().showOnboarding());
    EXPECT_TRUE(state().sheets().onboardingCanCancel());
}

TEST_F(Navigating, SigningOutWithNoFactoryDoesNothing)
{
    state().signOut();
    EXPECT_FALSE(state().sheets().showOnboarding());
}

// Live ---------------------------------------------------------------------------------------------------

TEST_F(Navigating, LiveTasksIgnoreAssignment)
{
    live();
    const auto revision = state().taskSource().tasksRevision();
    const auto count = state().taskSource().tasks().size();
    state().setTasks({});
    EXPECT_EQ(state().taskSource().tasks().size(), count);
    EXPECT_EQ(state().taskSource().tasksRevision(), revision);
    EXPECT_NE(state().taskSource().task("t1"), nullptr);
    EXPECT_EQ(state().taskSource().task("ATL-147"), nullptr) << "a sample task was found while live";
}

TEST_F(Navigating, SelectingAMissingLiveTaskAsksTheFactoryOnce)
{
    livetest::FakeSocket socket = live();
    state().navigation().setSelectedTask("t9");
    state().navigation().setSelectedTask("t9");
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    EXPECT_EQ(sent(socket)[1], livetest::json(R"({"type":"task.get","id":"t9"})"));
    state().setDestination(state().navigation().destination());
    EXPECT_EQ(sent(socket).size(), 2u);
}

TEST_F(Navigating, ThePageIsRememberedPerFactoryOnlyAfterItWasRestored)
{
    live();
    const std::string key = "lastPage." + client().serverKey();
    state().setDestination(Destination(Destination::Kind::activity));
    EXPECT_FALSE(appDefaults().contains(key));
    state().navigation().setPageRestored(true);
    state().setDestination(Destination(Destination::Kind::activity));
    EXPECT_EQ(appDefaults().string(key), Destination(Destination::Kind::activity).encoded());
}

TEST_F(Navigating, SigningOutOfTheLastFactoryOpensOnboardingThatCannotBeCancelled)
{
    live();
    state().signOut();
    EXPECT_FALSE(state().taskSource().isLive());
    EXPECT_TRUE(state().sheets().showOnboarding());
    EXPECT_FALSE(state().sheets().onboardingCanCancel());
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox);
}

// Folds ---------------------------------------------------------------------------------------------------

struct FoldCase {
    const char* name;
    bool byDefault;
    std::vector<bool> choices;
    bool folded;
};

class Folds : public StateFixture, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(Folds, ThePersonsLastChoiceWins)
{
    for (const bool choice : GetParam().choices)
        state().navigation().setFolded("ATL-147", TaskPageSection::plan, choice);
    EXPECT_EQ(state().navigation().isFolded("ATL-147", TaskPageSection::plan, GetParam().byDefault), GetParam().folded);
    EXPECT_FALSE(state().navigation().isFolded("ATL-144", TaskPageSection::plan, false)) << "a choice reached another task";
}

INSTANTIATE_TEST_SUITE_P(Navigating, Folds,
    ::testing::Values(FoldCase{"defaultFolded", true, {}, true}, FoldCase{"defaultOpen", false, {}, false},
        FoldCase{"openedOverDefault", true, {false}, false},
        FoldCase{"foldedOverDefault", false, {true}, true},
        FoldCase{"foldedThenOpened", true, {true, false}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Navigating, FoldingThenOpeningKeepsOnlyTheOpenChoice)
{
    state().navigation().setFolded("ATL-147", TaskPageSection::brief, true);
    state().navigation().setFolded("ATL-147", TaskPageSection::brief, false);
    EXPECT_EQ(state().navigation().sectionFolds(), (std::set<std::string>{"ATL-147#brief"}));
}

} // namespace
} // namespace statetest
