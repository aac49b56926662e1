#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/State/CommandPalette.h>

#include <TarvoZezuzoz/State/NotesAndDocs.h>

#include <limits>

namespace statetest {
namespace {

using Opening = Navigation::TaskOpening;

class Window : public StateFixture {};

struct ResizeCase {
    const char* name;
    double from;
    double to;
    bool collapsedAfter;
};

class Resize : public StateFixture, public ::testing::WithParamInterface<ResizeCase> {};

// Only a crossing of the wide-window width changes the sidebar.
TEST_P(Resize, ChangesTheSidebarOnlyWhenCrossingTheWidth)
{
    state().resizeWindow(GetParam().from);
    state().resizeWindow(GetParam().to);
    EXPECT_EQ(state().windowLayout().windowWidth(), GetParam().to);
    EXPECT_EQ(state().windowLayout().sidebarCollapsed(), GetParam().collapsedAfter);
}

INSTANTIATE_TEST_SUITE_P(Window, Resize,
                         ::testing::Values(ResizeCase{"wideToWide", 1300, 1200, false}, ResizeCase{"narrowToNarrow", 1000, 900, true},
                                           ResizeCase{"narrowing", 1300, 1000, true}, ResizeCase{"toExactlyWide", 1000, 1180, false},
                                           ResizeCase{"justBelow", 1180, 1179.5, true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct BadWidthCase {
    const char* name;
    double width;
};

class BadWidth : public StateFixture, public ::testing::WithParamInterface<BadWidthCase> {};

TEST_P(BadWidth, IsRefusedAndChangesNothing)
{
    state().resizeWindow(GetParam().width);
    EXPECT_EQ(state().windowLayout().windowWidth(), 1600);
    EXPECT_FALSE(state().windowLayout().sidebarCollapsed());
}

INSTANTIATE_TEST_SUITE_P(Window, BadWidth,
                         ::testing::Values(BadWidthCase{"negative", -5}, BadWidthCase{"notANumber", std::numeric_limits<double>::quiet_NaN()},
                                           BadWidthCase{"infinite", std::numeric_limits<double>::infinity()}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Window, WideningRestoresTheWideChoicesAndThePanelInPanelMode)
{
    boardDefaults().setBool("taskPanelOpen", true);
    state().navigation().setTaskOpening(Opening::panel);
    state().windowLayout().toggleSidebar();
    state().resizeWindow(1000);
    EXPECT_FALSE(state().navigation().showInspector());
    state().windowLayout().toggleSidebar();
    EXPECT_FALSE(state().windowLayout().sidebarCollapsed());
    EXPECT_TRUE(appDefaults().boolValue("sidebarCollapsed")) << "a narrow window's toggle was stored";
    state().resizeWindow(1300);
    EXPECT_TRUE(state().windowLayout().sidebarCollapsed());
    EXPECT_TRUE(state().navigation().showInspector());
}

struct SpaceCase {
    const char* name;
    bool collapsed;
    double width;
    bool rail;
    double space;
};

class SidebarSpace : public StateFixture, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SidebarSpace, DependsOnCollapseWidthAndRail)
{
    state().resizeWindow(GetParam().width);
    if (state().windowLayout().sidebarCollapsed() != GetParam().collapsed)
        state().windowLayout().toggleSidebar();
    state().windowLayout().setZezuzozRailPreference(GetParam().rail);
    EXPECT_EQ(state().windowLayout().sidebarSpace(), GetParam().space);
}

INSTANTIATE_TEST_SUITE_P(Window, SidebarSpace,
                         ::testing::Values(SpaceCase{"collapsedWide", true, 1600, false, 68}, SpaceCase{"expandedNarrow", false, 1000, false, 68},
                                           SpaceCase{"expandedWide", false, 1600, false, 250},
                                           SpaceCase{"expandedWideWithRail", false, 1600, true, 310},
                                           SpaceCase{"collapsedWithRail", true, 1000, true, 128}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Window, TheRailPreferenceIsStoredAndRemoved)
{
    state().windowLayout().toggleZezuzozRail();
    EXPECT_EQ(state().windowLayout().zezuzozRailPreference(), true);
    EXPECT_EQ(appDefaults().storedBool("zezuzozRail"), true);
    state().windowLayout().setZezuzozRailPreference(std::nullopt);
    EXPECT_FALSE(appDefaults().contains("zezuzozRail"));
    EXPECT_FALSE(state().windowLayout().showsZezuzozRail());
}

TEST_F(Window, ARailValueThatIsNoFlagReadsAsAbsent)
{
    appDefaults().setString("zezuzozRail", "sometimes");
    EXPECT_FALSE(state().windowLayout().zezuzozRailPreference());
}

struct PanelPageCase {
    const char* name;
    Destination destination;
    bool visible;
};

class PanelVisibility : public StateFixture, public ::testing::WithParamInterface<PanelPageCase> {};

TEST_P(PanelVisibility, DependsOnThePage)
{
    state().setDestination(GetParam().destination);
    state().navigation().setShowInspector(true);
    EXPECT_EQ(state().taskPanelVisible(), GetParam().visible);
    EXPECT_EQ(state().palette().paletteTask().has_value(), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Window, PanelVisibility,
                         ::testing::Values(PanelPageCase{"goal", Destination::goal("goal-auth"), true},
                                           PanelPageCase{"inbox", Destination(Destination::Kind::inbox), true},
                                           PanelPageCase{"machines", Destination(Destination::Kind::machines), false},
                                           PanelPageCase{"scratchpad", Destination(Destination::Kind::scratchpad), false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Window, TheFocusedTaskIsThePaletteTask)
{
    state().openFocus("ATL-144");
    EXPECT_EQ(state().palette().paletteTask(), "ATL-144");
}

struct ShortcutCase {
    const char* name;
    std::int64_t shortcut;
};

class Shortcut : public StateFixture, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcut, OutOfRangeDoesNothing)
{
    live();
    const auto key = client().serverKey();
    state().navigation().setPageRestored(true);
    state().switchToZezuzoz(GetParam().shortcut);
    EXPECT_EQ(client().serverKey(), key);
    EXPECT_TRUE(state().navigation().pageRestored());
}

INSTANTIATE_TEST_SUITE_P(Window, Shortcut,
                         ::testing::Values(ShortcutCase{"zero", 0}, ShortcutCase{"pastTheEnd", 2}, ShortcutCase{"negative", -1},
                                           ShortcutCase{"beyond32Bits", std::int64_t(1) << 40}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Window, SwitchingToTheFactoryAlreadySignedInDoesNothing)
{
    live();
    state().navigation().setPageRestored(true);
    state().switchToZezuzoz(client().serverKey());
    state().switchToZezuzoz(std::int64_t(1));
    EXPECT_TRUE(state().navigation().pageRestored());
}

TEST_F(Window, WhileTheFirstSnapshotLoadsThePanelIsHidden)
{
    state();
    signIn();
    state().navigation().setShowInspector(true);
    EXPECT_TRUE(state().isLoadingZezuzoz());
    EXPECT_FALSE(state().taskPanelVisible());
}

// The client's callbacks ------------------------------------------------------------------------------

TEST_F(Window, ADocCreatedForThePersonOpensItsPage)
{
    live();
    state().openFocus("t1");
    client().onDocCreated("doc-7");
    EXPECT_EQ(state().notesAndDocs().focusDoc(), "doc-7");
    EXPECT_FALSE(state().navigation().focusedTask());
    EXPECT_EQ(state().navigation().destination(), Destination::doc("doc-7"));
}

struct FailedSendCase {
    const char* name;
    Wire::ClientMessage message;
    bool endsMark;
    bool toast;
};

class FailedSend : public StateFixture, public ::testing::WithParamInterface<FailedSendCase> {};

TEST_P(FailedSend, EndsTheMarkOfItsKindAndSpeaksUnlessQuiet)
{
    live();
    state().beginInFlight("t1", InFlight::Kind::merge);
    client().onSendFailed(GetParam().message);
    EXPECT_EQ(!state().inFlight().contains("t1"), GetParam().endsMark);
    EXPECT_EQ(state().toast().has_value(), GetParam().toast);
    if (GetParam().toast) {
        EXPECT_EQ(state().toast()->text, "Couldn't send: the connection dropped");
        EXPECT_EQ(state().toast()->icon, "wifi.slash");
    }
}

INSTANTIATE_TEST_SUITE_P(Window, FailedSend,
                         ::testing::Values(FailedSendCase{"merge", Wire::ClientMessageTaskMerge{"t1"}, true, true},
                                           FailedSendCase{"holdOfAnotherTask", Wire::ClientMessageTaskHoldMerge{"t2"}, false, true},
                                           FailedSendCase{"taskGetIsQuiet", Wire::ClientMessageTaskGet{"t1"}, false, false},
                                           FailedSendCase{"draftStart", Wire::ClientMessageDraftStart{"d", "idea"}, false, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Window, ARefusedMessageShowsTheOfflineToast)
{
    live();
    client().onRefused(Wire::ClientMessageTaskMerge{"t1"});
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "You're offline: not sent");
}

TEST_F(Window, CallbacksOutlivingTheStateDoNothing)
{
    live();
    launch({});
    client().onRefused(Wire::ClientMessageTaskMerge{"t1"});
    client().onDocCreated("doc-1");
    SUCCEED();
}

} // namespace
} // namespace statetest
