// Where the window puts the inspector: docked 380 wide in wide windows, floating and at most 380
// wide in narrow ones, and nowhere for a selected id that names no task.

#include <TarvoZezuzoz/Views/Inspector/TaskInspector.h>
#include <TarvoZezuzoz/Views/Shell/Workspace.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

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
    const std::string known(AppState::startTask);
    const PlaceCase cases[] = {
        {"wide", {1400, 860}, known, true, false},
        {"at the wide width", {int(AppState::wideWindow), 860}, known, true, false},
        {"just below it", {int(AppState::wideWindow) - 1, 860}, known, false, true},
        {"narrow", {900, 700}, known, false, true},
        {"wide, unknown id", {1400, 860}, "GONE-1", false, false},
        {"narrow, unknown id", {900, 700}, "GONE-1", false, false},
    };
    state().setTaskOpening(AppState::TaskOpening::panel);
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

} // namespace
