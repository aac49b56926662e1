#include "AppMenus.h"

#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Shared/KeyboardShortcutsSheet.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

QString fixed(const char* text)
{
    return QString::fromUtf8(text);
}

std::function<QString()> title(const char* text)
{
    return [text] { return fixed(text); };
}

bool always()
{
    return true;
}

} // namespace

AppMenus::AppMenus(ShellCommands& commands, QMenuBar& bar, QObject* parent)
    : QObject(parent), m_commands(commands), m_state(commands.state()),
      m_refresh(followShellChanges(commands.state(), this, [this] { refresh(); }))
{
    build(bar);
    connect(&m_state.palette(), &CommandPalette::changed, m_refresh, &ClientFollow::schedule);
    // The Return command's title follows the widget that has keyboard focus.
    connect(qApp, &QApplication::focusChanged, m_refresh, &ClientFollow::schedule);
    refresh();
}

QAction* AppMenus::add(QMenu* menu, const char* name, std::function<QString()> makeTitle, std::function<bool()> enabled,
                       std::function<void()> run, std::function<bool()> visible)
{
    auto* item = menu->addAction(makeTitle());
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, [this, item, run = std::move(run)] {
        // A shortcut may fire between a change and the refresh that disables its item.
        refresh();
        if (item->isEnabled() && item->isVisible())
            run();
    });
    m_items.push_back({item, std::move(makeTitle), std::move(enabled), std::move(visible)});
    return item;
}

void AppMenus::build(QMenuBar& bar)
{
    AppState& state = m_state;
    ShellCommands& commands = m_commands;
    const auto notOnboarding = [&state] { return !state.sheets().showOnboarding(); };
    const auto signedIn = [&state] { return state.factory().isSignedIn(); };

    QMenu* app = bar.addMenu(fixed("&Tarvo Zezuzoz"));
    add(app, "menu.about", title("About Tarvo Zezuzoz"), always, [&commands] { emit commands.aboutRequested(); });
    add(app, "menu.checkForUpdates", title("Check for Updates…"), [&commands] { return commands.canCheckForUpdates(); },
        [&commands] { commands.checkForUpdates(); })
        ->setShortcut(KeyboardShortcuts::of(PaletteAction::checkForUpdates));
    add(app, "menu.settings", title("Settings…"), always, [&commands] { emit commands.settingsRequested(); })
        ->setShortcut(KeyboardShortcuts::of(PaletteAction::settings));
    app->addSeparator();
    add(app, "menu.quit", title("Quit Tarvo Zezuzoz"), always, [] { QApplication::closeAllWindows(); })
        ->setShortcut(QKeySequence::Quit);

    QMenu* go = bar.addMenu(fixed("&Go"));
    const auto navigation = [&commands] { return commands.cursorNavigation(); };
    const auto cursor = [&commands] { return commands.hasCursor(); };
    using Direction = ShellCommands::Direction;
    add(go, "menu.nextRow", title("Next Row  (↓ or J)"), navigation, [&commands] { commands.moveCursor(Direction::down); });
    add(go, "menu.previousRow", title("Previous Row  (↑ or K)"), navigation, [&commands] { commands.moveCursor(Direction::up); });
    add(go, "menu.nextColumn", title("Next Column  (→ or L)"), navigation, [&commands] { commands.moveCursor(Direction::right); });
    add(go, "menu.previousColumn", title("Previous Column  (← or H)"), navigation, [&commands] { commands.moveCursor(Direction::left); });
    go->addSeparator();
    add(go, "menu.openTask", title("Open Task  (Return)"), cursor, [&commands] { commands.openCursor(); });
    add(go, "menu.peek", title("Peek in Panel  (Space)"), cursor, [&commands] { commands.peekCursor(); });
    add(go, "menu.primary", title("Do Primary Action  (A)"), [&commands, &state] { return commands.hasCursor() && bool(state.navigation().navPrimary); },
        [&commands] { commands.doPrimary(); });
    go->addSeparator();
    // Ctrl+Alt+arrows belong to the desktop's workspace switching.
    add(go, "menu.nextTask", title("Next Task"), [&commands] { return commands.canStepTask(true); }, [&commands] { commands.stepTask(true); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    add(go, "menu.previousTask", title("Previous Task"), [&commands] { return commands.canStepTask(false); },
        [&commands] { commands.stepTask(false); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));

    QMenu* view = bar.addMenu(fixed("&View"));
    add(view, "menu.commandMenu", title("Command Menu…"), notOnboarding, [&state] { state.palette().togglePalette(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    add(view, "menu.taskPanel", [&state] { return fixed(state.navigation().showInspector() ? "Hide Task Panel" : "Show Task Panel"); },
        [&state] { return state.navigation().taskOpening() == Navigation::TaskOpening::panel; }, [&state] { state.toggleTaskPanel(); })
        ->setShortcut(KeyboardShortcuts::of(PaletteAction::toggleTaskPanel));
    // On even while the focused composer has nothing to send: the command then takes the key and
    // does nothing, rather than letting Ctrl+Return fall through to the text box.
    add(
        view, "menu.return", [&commands] { return commands.returnTitle(commands.focusedComposer()); }, always,
        [&commands] { commands.performReturn(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    add(view, "menu.sidebar", [&state] { return fixed(state.windowLayout().sidebarCollapsed() ? "Expand Sidebar" : "Collapse Sidebar"); }, always,
        [&state] { state.windowLayout().toggleSidebar(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    add(view, "menu.rail", [&state] { return fixed(state.windowLayout().showsZezuzozRail() ? "Hide Zezuzoz Rail" : "Show Zezuzoz Rail"); }, notOnboarding,
        [&state] { state.windowLayout().toggleZezuzozRail(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    for (int number = 1; number <= factoryShortcuts; ++number) {
        const auto factoryName = [&state, number]() -> std::optional<std::string> {
            const ZezuzozRecords& client = state.factory();
            if (std::size_t(number) > client.savedFactories().size())
                return std::nullopt;
            return client.savedFactories()[std::size_t(number - 1)].name;
        };
        static const std::array<const char*, factoryShortcuts> names{"menu.factory1", "menu.factory2", "menu.factory3",
                                                                     "menu.factory4", "menu.factory5", "menu.factory6",
                                                                     "menu.factory7", "menu.factory8", "menu.factory9"};
        add(view, names[std::size_t(number - 1)],
            [factoryName] { return QStringLiteral("Switch to ") + QString::fromStdString(factoryName().value_or(std::string())); },
            notOnboarding, [&state, number] { state.switchToZezuzoz(std::int64_t(number)); },
            [factoryName] { return factoryName().has_value(); })
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + number)));
    }
    add(view, "menu.addFactory", title("Add New Zezuzoz…"), always, [&state] { state.sheets().startOnboarding(); });
    add(
        view, "menu.signOut",
        [&state] {
            const ZezuzozRecords& client = state.factory();
            const std::string name = client.displayName().value_or(client.orgName());
            return QStringLiteral("Sign Out of ") + QString::fromStdString(name);
        },
        always, [&state] { state.signOut(); }, signedIn);
    QAction* newTask = add(view, "menu.newTask", title("New Task"), always, [&commands] { commands.startCompose(); });
    newTask->setShortcut(KeyboardShortcuts::of(PaletteAction::newTask));
    newTask->setToolTip(fixed("New task in the goal you're in, or the one you last made a task in"));
    add(view, "menu.newGoal", title("New Goal…"), signedIn, [&state] { state.sheets().setGoalSheet(MachineSheet::makeNew()); })
        ->setShortcut(KeyboardShortcuts::of(PaletteAction::newGoal));

    QMenu* help = bar.addMenu(fixed("&Help"));
    add(help, "menu.feedback", title("Send Feedback…"), always, [&commands] { commands.state().sheets().setShowsFeedback(true); });
    add(help, "menu.help", title("Tarvo Zezuzoz Help"), always, [&commands] { commands.openUrl(QUrl(QString::fromLatin1(ShellCommands::helpAddress))); });

    for (QMenu* menu : {app, go, view, help})
        connect(menu, &QMenu::aboutToShow, this, &AppMenus::refresh);
}

QAction* AppMenus::action(const QString& name) const
{
    for (const Item& item : m_items)
        if (item.action->objectName() == name)
            return item.action;
    return nullptr;
}

void AppMenus::refresh()
{
    for (const Item& item : m_items) {
        item.action->setText(item.title());
        item.action->setEnabled(item.enabled());
        item.action->setVisible(!item.visible || item.visible());
    }
}
