#pragma once

// The factory's name with a chevron at the top of the sidebar; a click opens the factory menu
// below it. The name follows the client: its display name, else its organisation's name, and
// "Studio Workspace" while signed out.

#include "ZezuzozMenu.h"

#include <QAbstractButton>
#include <QPointer>

class AppState;
class ClientFollow;

class WorkspaceSwitcher final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int switcherHeight = 32;

    explicit WorkspaceSwitcher(AppState& state, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hovering() const { return m_hovering; }
    // The menu while it is open.
    ZezuzozMenu* menu() const { return m_menu; }
    void flush();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();
    void openMenu();

    AppState& m_state;
    ClientFollow* m_follower;
    QPointer<ZezuzozMenu> m_menu;
    bool m_hovering = false;
};
