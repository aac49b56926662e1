// Where the window puts the inspector: docked 380 wide in wide windows, floating and at most 380
// wide in narrow ones, and nowhere for a selected id that names no task.

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Banners/SinceLastViewedBanner.h>
#include <TarvoZezuzoz/Views/Inspector/TaskInspector.h>
#include <TarvoZezuzoz/Views/Shell/Workspace.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/InboxState.h>

namespace {

using namespace shelltest;

class InspectorPlacement : public ShellFixture {
protected:
    InspectorPlacement() { launch({"app", "-mock", "YES"}); }
};

TEST_F(InspectorPlacement, DockedWhenWideFloatingWhenNarrowAndAbsentForAnUnknownTask)
{
    struct PlaceCase {
        const char* name;
        QSize size;
        std::string task;
        bool docked;
        bool floating;
    };
    const std::string known(Navigation::startTask);
    const PlaceCase cases[] = {
        {"wide", {1400, 860}, known, true, false},
        {"at the wide width", {int(WindowLayout::wideWindow), 860}, known, true, false},
        {"just below it", {int(WindowLayout::wideWindow) - 1, 860}, known, false, true},
        {"narrow", {900, 700}, known, false, true},
        {"wide, unknown id", {1400, 860}, "GONE-1", false, false},
        {"narrow, unknown id", {900, 700}, "GONE-1", false, false},
    };
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    for (const PlaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        window(row.size).resize(row.size);
        state().openTask(row.task);
        settle();
        EXPECT_EQ_SOON(shows(QStringLiteral("inspector.docked")), row.docked);
        EXPECT_EQ_SOON(shows(QStringLiteral("inspector.floating")), row.floating);
        auto* inspector = find<TaskInspector>(QStringLiteral("TaskInspector"));
        EXPECT_EQ(inspector != nullptr && inspector->isVisible(), row.docked || row.floating);
        if (row.docked)
            EXPECT_EQ(inspector->width(), Workspace::inspectorWidth - 1) << "the hairline takes one";
        if (row.floating)
            EXPECT_LE(inspector->width(), Workspace::inspectorWidth);
    }
}

// The floating inspector shows what changed since the person last looked, and the task counts as
// seen only once the panel goes: opening it marks nothing.
TEST_F(InspectorPlacement, NarrowThePanelShowsTheChangesAndMarksThemSeenOnlyAsItGoes)
{
    const std::string changed = "ATL-147";
    ASSERT_FALSE(state().inbox().unseenChanges(*state().taskSource().task(changed)).empty()) << "the sample task has changes to show";
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    window({720, 620}).resize(720, 620);
    state().openTask(changed);
    settle();
    ASSERT_SOON(shows(QStringLiteral("inspector.floating")));
    auto* inspector = find<TaskInspector>(QStringLiteral("TaskInspector"));
    ASSERT_TRUE(inspector);
    auto* banner = inspector->findChild<SinceLastViewedBanner*>(QStringLiteral("SinceLastViewedBanner"));
    ASSERT_TRUE(banner);
    EXPECT_SOON(banner->isVisibleTo(&window()));
    EXPECT_FALSE(state().inbox().unseenChanges(*state().taskSource().task(changed)).empty()) << "opening the panel is no look at the task yet";
    state().navigation().setShowInspector(false);
    settle();
    EXPECT_SOON(!shows(QStringLiteral("inspector.floating")));
    EXPECT_SOON(state().inbox().unseenChanges(*state().taskSource().task(changed)).empty()) << "the panel that showed them went";
}

} // namespace
