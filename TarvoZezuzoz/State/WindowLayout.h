#pragma once

// The main window's layout by its width: whether it is wide, how much the sidebar and the factory
// rail take, and the person's choices for both, kept in the app-wide store across launches.

#include <QObject>

#include <optional>

class DefaultsStore;
class ZezuzozClient;

class WindowLayout final : public QObject {
    Q_OBJECT

public:
    // At this width and wider the window is wide: the sidebar takes its full width and the task
    // panel's open state is remembered.
    static constexpr double wideWindow = 1180;

    // Reads the sidebar's and the rail's stored choices from the app-wide store; the rail's rule
    // counts the client's saved factories.
    WindowLayout(DefaultsStore& appDefaults, const ZezuzozClient& client);

    double windowWidth() const { return m_windowWidth; }
    bool isWide() const { return m_windowWidth >= wideWindow; }
    // Crossing the wide-window width resets the sidebar; a width that is not a finite, non-negative
    // number is refused. True when the window crossed it, which `AppState::resizeWindow` follows
    // with the task panel.
    bool windowResized(double width);
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    void toggleSidebar();
    const std::optional<bool>& zezuzozRailPreference() const { return m_zezuzozRailPreference; }
    // None returns the rail to its automatic rule; every assignment is stored.
    void setZezuzozRailPreference(std::optional<bool> preference);
    void toggleZezuzozRail();
    // With no preference, the rail shows when more than one factory is saved.
    bool showsZezuzozRail() const;
    // The width the sidebar and the factory rail take from the content.
    double sidebarSpace() const;

signals:
    void changed();

private:
    DefaultsStore& m_appDefaults;
    const ZezuzozClient& m_client;
    double m_windowWidth = 1600;
    bool m_sidebarCollapsed = false;
    // The collapsed state chosen while the window was wide.
    bool m_sidebarPreference = false;
    std::optional<bool> m_zezuzozRailPreference;
};
