#pragma once

// The menu bar: the application's items (About, updates, settings, quit), a "Go" menu for walking
// tasks with the keyboard, the View menu's window, navigation and creation commands, and Help.
// Every title and enabled state follows the app state; the items are rows of one table.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class AppState;
class ClientFollow;
class QAction;
class QMenu;
class QMenuBar;
class ShellCommands;

class AppMenus final : public QObject {
    Q_OBJECT

public:
    static constexpr int factoryShortcuts = 9;

    AppMenus(ShellCommands& commands, QMenuBar& bar, QObject* parent = nullptr);

    // The item of that object name, or none.
    QAction* action(const QString& name) const;
    // Titles, visibility and enabled states from the state as it is now.
    void refresh();

private:
    struct Item {
        QAction* action;
        std::function<QString()> title;
        std::function<bool()> enabled;
        std::function<bool()> visible;
    };

    void build(QMenuBar& bar);
    QAction* add(QMenu* menu, const char* name, std::function<QString()> title, std::function<bool()> enabled,
                 std::function<void()> run, std::function<bool()> visible = {});

    ShellCommands& m_commands;
    AppState& m_state;
    ClientFollow* m_refresh;
    std::vector<Item> m_items;
};
