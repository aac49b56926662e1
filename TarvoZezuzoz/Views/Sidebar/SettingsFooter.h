#pragma once

// The "Settings" row at the foot of the sidebar. A click opens the settings window at the pane the
// click rule picks; a secondary click offers the settings panes, grouped under "Zezuzoz" (admins,
// and everyone signed out) and "You". The scripted demo opens the window through a notice. The
// pane shown is the one stored under "settingsTab", shared with the settings window.

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class AppState;
class QMenu;

class SidebarSettingsFooter final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarSettingsFooter(AppState& state, QWidget* parent = nullptr);

    // The secondary click's menu of panes, built for the person as they are now.
    std::unique_ptr<QMenu> paneMenu();
    // Opens the settings window at the pane the click rule picks: the row's click, and the rail's
    // Settings item.
    static void openByClick(AppState& state);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static bool admin(const AppState& state);
    static std::string storedTab(const AppState& state);
    static void open(AppState& state, const std::string& tab);
    void demo(const std::optional<std::string>& named);

    AppState& m_state;
};
