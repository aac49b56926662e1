#pragma once

// The factory menu: one checkable item per saved factory (the current one checked), "Add new
// factory…", and while signed in "Sign out of " and the factory's name. Its items are made when
// the menu is made, from the client as it is then; choosing the factory that was current then
// changes nothing. Every choice goes through the app state.

#include <QMenu>

class AppState;

class ZezuzozMenu final : public QMenu {
    Q_OBJECT

public:
    explicit ZezuzozMenu(AppState& state, QWidget* parent = nullptr);

    // Items are found by object name: "zezuzozMenu.factory.<n>" from 1, "zezuzozMenu.add",
    // "zezuzozMenu.signOut".
    QAction* item(const QString& name) const;
};
