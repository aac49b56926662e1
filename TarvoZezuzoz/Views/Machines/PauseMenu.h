#pragma once

// The pause button in the header of one of the local machines' cards and the menu it opens: while
// the machine works, ways to stop it taking new work for a while (or at once with teammates' work
// handed off); while it is paused, resuming it. It shows "pause" while the machine works and an
// accented "play" while it is paused, hides itself for an id no machine has, and follows the machine
// as it changes.

#include <TarvoZezuzoz/Models/Machines/PauseMenuRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QToolButton>

#include <string>

class AppState;
class QMenu;

class PauseMenu final : public QToolButton {
    Q_OBJECT

public:
    static constexpr int side = 28;

    PauseMenu(AppState& state, std::string machineID, QWidget* parent = nullptr);

    const std::string& machineID() const { return m_machineID; }
    bool showsPaused() const { return m_paused; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuildMenu();
    void choose(PauseMenuRules::Choice choice);

    AppState& m_state;
    std::string m_machineID;
    QMenu* m_menu;
    bool m_paused = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
