// The menu bar: which items are enabled in which state, titles that follow the state, and the
// Return command that follows keyboard focus.

#include "ShellFixture.h"
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QDialog>
#include <QLineEdit>

namespace {

using namespace shelltest;

class MenusTest : public ShellFixture {
protected:
    MenusTest() { launch({"app", "-mock", "YES"}); }
};

TEST_F(MenusTest, EnableRulesFollowTheState)
{
    window();
    struct Row {
        const char* name;
        std::function<void(AppState&)> arrange;
        const char* item;
        bool enabled;
    };
    const Row rows[] = {
        {"palette, workspace", [](AppState& s) { s.sheets().setShowOnboarding(false); }, "menu.commandMenu", true},
        {"palette, onboarding", [](AppState& s) { s.sheets().setShowOnboarding(true); }, "menu.commandMenu", false},
        {"rail, onboarding", [](AppState& s) { s.sheets().setShowOnboarding(true); }, "menu.rail", false},
        {"new task, signed out", [](AppState& s) { s.sheets().setShowOnboarding(false); }, "menu.newTask", true},
        {"new goal, signed out", [](AppState&) {}, "menu.newGoal", false},
        {"task panel, full view", [](AppState& s) { s.navigation().setTaskOpening(::Navigation::TaskOpening::fullView); }, "menu.taskPanel", false},
        {"task panel, panel", [](AppState& s) { s.navigation().setTaskOpening(::Navigation::TaskOpening::panel); }, "menu.taskPanel", true},
        {"rows, nothing on screen", [](AppState& s) { s.navigation().setNavLayout(TaskKeyNav::Layout::empty()); }, "menu.nextRow", false},
        {"rows, a list", [](AppState& s) { s.navigation().setNavLayout(TaskKeyNav::Layout::list({"A-1", "A-2"})); }, "menu.nextRow", true},
        {"open, no cursor", [](AppState& s) { s.navigation().setKeyboardCursor(std::nullopt); }, "menu.openTask", false},
        {"open, cursor", [](AppState& s) { s.navigation().setKeyboardCursor("A-1"); }, "menu.openTask", true},
        {"primary, none set", [](AppState& s) { s.navigation().navPrimary = nullptr; }, "menu.primary", false},
        {"rows, full view", [](AppState& s) { s.navigation().setFocusedTask("A-1"); }, "menu.nextRow", false},
        {"next task, first of two", [](AppState& s) { s.navigation().setNavList({"A-1", "A-2"}); s.navigation().setFocusedTask("A-1"); }, "menu.nextTask", true},
        {"previous task, first of two", [](AppState&) {}, "menu.previousTask", false},
        {"about, always", [](AppState&) {}, "menu.about", true},
        {"updates, no updater", [](AppState&) {}, "menu.checkForUpdates", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange(state());
        EXPECT_EQ(menu(row.item).isEnabled(), row.enabled);
    }
    EXPECT_FALSE(menu("menu.signOut").isVisible()) << "no sign-out item while signed out";
    for (const char* factory : {"menu.factory1", "menu.factory9"})
        EXPECT_FALSE(menu(factory).isVisible()) << "no saved factories, no switch items";
}

TEST_F(MenusTest, TitlesFollowTheState)
{
    window();
    state().navigation().setTaskOpening(::Navigation::TaskOpening::panel);
    state().navigation().setShowInspector(false);
    EXPECT_EQ(menu("menu.taskPanel").text(), QStringLiteral("Show Task Panel"));
    state().navigation().setShowInspector(true);
    EXPECT_EQ(menu("menu.taskPanel").text(), QStringLiteral("Hide Task Panel"));
    const bool collapsed = state().windowLayout().sidebarCollapsed();
    EXPECT_EQ(menu("menu.sidebar").text(), collapsed ? QStringLiteral("Expand Sidebar") : QStringLiteral("Collapse Sidebar"));
    menu("menu.sidebar").trigger();
    EXPECT_EQ(state().windowLayout().sidebarCollapsed(), !collapsed);
}

TEST_F(MenusTest, KeyboardCursorWalksTheBoard)
{
    window();
    state().navigation().setNavLayout(TaskKeyNav::Layout::board({{"A-1", "A-2"}, {}, {"C-1"}}));
    struct Row {
        const char* item;
        const char* cursor;
    };
    const Row rows[] = {
        {"menu.nextRow", "A-1"}, {"menu.nextRow", "A-2"},        {"menu.nextRow", "A-2"},
        {"menu.nextColumn", "C-1"}, {"menu.previousColumn", "A-1"}, {"menu.previousRow", "A-1"},
    };
    for (const Row& row : rows) {
        menu(row.item).trigger();
        EXPECT_EQ(state().navigation().keyboardCursor(), std::optional<std::string>(row.cursor)) << row.item;
    }
    std::string primary;
    state().navigation().navPrimary = [&](const std::string& id) { primary = id; };
    menu("menu.primary").trigger();
    EXPECT_EQ(primary, "A-1");
    menu("menu.openTask").trigger();
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("A-1"));
}

// The keys the Go menu names move the cursor on the board, and Space peeks, when no widget takes
// them: typing in a text field keeps its letters.
TEST_F(MenusTest, TheKeysTheGoMenuNamesWalkTheBoard)
{
    QWidget& shown = window();
    settle();
    ASSERT_SOON(!state().navigation().navLayout().flat().empty()) << "the demo board has tasks to walk";
    struct Row {
        Qt::Key key;
        const char* item;
    };
    const Row rows[] = {{Qt::Key_J, "menu.nextRow"}, {Qt::Key_Down, "menu.nextRow"}, {Qt::Key_L, "menu.nextColumn"},
                        {Qt::Key_H, "menu.previousColumn"}, {Qt::Key_K, "menu.previousRow"}, {Qt::Key_Right, "menu.nextColumn"}};
    std::vector<std::optional<std::string>> byKeys;
    for (const Row& row : rows) {
        QTest::keyClick(&shown, row.key);
        byKeys.push_back(state().navigation().keyboardCursor());
    }
    state().navigation().setKeyboardCursor(std::nullopt);
    std::vector<std::optional<std::string>> byMenu;
    for (const Row& row : rows) {
        menu(row.item).trigger();
        byMenu.push_back(state().navigation().keyboardCursor());
    }
    EXPECT_EQ(byKeys, byMenu) << "each key does what its menu item does";
    ASSERT_TRUE(byKeys.front());
    state().navigation().setTaskOpening(::Navigation::TaskOpening::panel);
    state().navigation().setShowInspector(false);
    QTest::keyClick(&shown, Qt::Key_Space);
    EXPECT_EQ(state().navigation().selectedTask(), *state().navigation().keyboardCursor()) << "Space peeks at the task in the panel";
    EXPECT_TRUE(state().navigation().showInspector());

    const std::optional<std::string> before = state().navigation().keyboardCursor();
    QLineEdit field(&shown);
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("jk"));
    EXPECT_EQ(field.text(), QStringLiteral("jk"));
    EXPECT_EQ(state().navigation().keyboardCursor(), before);
}

// Return opens and Space peeks where tasks open: in the panel, Return shows the cursor's task there
// and Space shows it or, when the panel shows it already, closes the panel; in the full view both
// open the full view.
TEST_F(MenusTest, ReturnAndSpaceOpenWhereTasksOpen)
{
    window();
    state().navigation().setNavLayout(TaskKeyNav::Layout::board({{"A-1", "A-2"}}));
    state().navigation().setKeyboardCursor("A-2");
    state().navigation().setTaskOpening(::Navigation::TaskOpening::panel);
    state().navigation().setShowInspector(false);
    menu("menu.openTask").trigger();
    EXPECT_EQ(state().navigation().focusedTask(), std::nullopt) << "Return in panel mode keeps the list";
    EXPECT_TRUE(state().navigation().showInspector());
    EXPECT_EQ(state().navigation().selectedTask(), "A-2");
    menu("menu.peek").trigger();
    EXPECT_FALSE(state().navigation().showInspector()) << "Space on the task the panel shows closes the panel";
    menu("menu.peek").trigger();
    EXPECT_TRUE(state().navigation().showInspector());
    EXPECT_EQ(state().navigation().focusedTask(), std::nullopt);

    state().navigation().setTaskOpening(::Navigation::TaskOpening::fullView);
    menu("menu.peek").trigger();
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("A-2")) << "Space in full-view mode opens the full view";
}

TEST_F(MenusTest, StepsThroughTheListInTheFullView)
{
    window();
    state().navigation().setNavList({"A-1", "A-2", "A-3"});
    state().navigation().setFocusedTask("A-2");
    menu("menu.nextTask").trigger();
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("A-3"));
    EXPECT_FALSE(menu("menu.nextTask").isEnabled());
    menu("menu.previousTask").trigger();
    menu("menu.previousTask").trigger();
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("A-1"));
    EXPECT_FALSE(menu("menu.previousTask").isEnabled());
}

TEST_F(MenusTest, ReturnCommandFollowsFocus)
{
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 20000));
    auto* composer = new QLineEdit(&window());
    composer->show();
    int sent = 0;

    struct Row {
        const char* name;
        std::function<void()> arrange;
        const char* title;
        std::function<bool()> done;
    };
    const Row rows[] = {
        {"composer that can send",
         [&] {
             commands().publishComposer(composer, {QStringLiteral("Send Reply"), [&] { ++sent; }});
             composer->setFocus();
         },
         "Send Reply", [&] { return sent == 1; }},
        {"composer with nothing to send",
         [&] { commands().publishComposer(composer, {QStringLiteral("Send Reply"), nullptr}); },
         "Send Reply", [&] { return sent == 1 && !state().navigation().focusedTask(); }},
        {"new-task composer open",
         [&] {
             composer->clearFocus();
             state().composer().startCompose(std::nullopt, "Write the docs");
         },
         "Send to Planning", [&] { return !state().composer().isComposing(); }},
        {"nothing focused",
         [&] {
             state().composer().setComposing(false);
             state().closeFocus();
         },
         "Open Task Full View",
         [&] { return state().navigation().focusedTask() == std::optional<std::string>(state().navigation().selectedTask()); }},
        {"task open in full", [] {}, "Close Task Full View", [&] { return !state().navigation().focusedTask(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu("menu.return").text() == QString::fromUtf8(row.title); }, 20000))
            << menu("menu.return").text().toStdString();
        menu("menu.return").trigger();
        EXPECT_TRUE(row.done());
    }
}

TEST_F(MenusTest, FeedbackOpensOneSheet)
{
    window();
    menu("menu.feedback").trigger();
    menu("menu.feedback").trigger();
    EXPECT_EQ(window().findChildren<QDialog*>(QStringLiteral("FeedbackSheet")).size(), 1);
    auto* sheet = window().findChild<QDialog*>(QStringLiteral("FeedbackSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().findChildren<QDialog*>(QStringLiteral("FeedbackSheet")).isEmpty(); }, 20000));
}

TEST_F(MenusTest, HelpAndUpdatesOpenTheWebSite)
{
    window();
    menu("menu.help").trigger();
    menu("menu.checkForUpdates").trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.front(), QUrl(QString::fromLatin1(ShellCommands::helpAddress)));
}

class SignedInMenusTest : public ShellFixture {};

TEST_F(SignedInMenusTest, SignedInItems)
{
    auto socket = live();
    window();
    EXPECT_TRUE(menu("menu.newGoal").isEnabled());
    EXPECT_TRUE(menu("menu.signOut").isVisible());
    EXPECT_TRUE(menu("menu.signOut").text().startsWith(QStringLiteral("Sign Out of ")));
    menu("menu.newGoal").trigger();
    EXPECT_EQ(state().sheets().goalSheet(), std::optional<MachineSheet>(MachineSheet::makeNew()));
}

} // namespace
