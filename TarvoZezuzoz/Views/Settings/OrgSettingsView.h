#pragma once

// The settings window: a sidebar of the fourteen panes (the account header, three groups and
// Updates at the foot), a hairline, and the selected pane. The pane shown is the one stored under
// "settingsTab", so the window reopens where it was left and any screen can open it on a pane by
// storing that pane first. A pane is made when it is selected and dropped when another is: what a
// person typed in a pane does not outlive switching away.

#include <TarvoZezuzoz/Models/Settings/SettingsPanes.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class AppState;
class ErrorReports;
class QAbstractButton;
class QVBoxLayout;
class SettingsSidebarEntry;

// What the settings act on outside the app state: the crash reports and the launcher.
struct SettingsServices {
    ErrorReports* reports = nullptr;
    // Called when the launcher icon or count settings change, to show them at once.
    std::function<void()> launcherChanged;
    // A headless snapshot run, which may ask for a taller window.
    bool headless = false;
};

class OrgSettingsView final : public QDialog {
    Q_OBJECT

public:
    // The fourteen panes, their titles, symbols and colours, and the sidebar's order.
    using Pane = SettingsPanes::Pane;

    static constexpr int width = 900;
    static constexpr int height = 660;
    static constexpr int sidebarWidth = 232;

    OrgSettingsView(AppState& state, SettingsServices services, QWidget* parent = nullptr);
    ~OrgSettingsView() override;

    Pane selected() const { return m_selected; }
    // Stores the pane and shows it, as a click on its row does.
    void select(Pane pane);
    // Shows the pane stored now (another screen may have stored one since).
    void showStoredPane();
    QWidget* pane() const { return m_pane; }
    SettingsSidebarEntry* entry(Pane pane) const;

protected:
    // Return belongs to the field it is pressed in (each pane's fields act on it), never to a
    // button of the window; Escape still closes it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeSidebar();
    QWidget* makeEntry(Pane pane, QWidget* parent);
    QWidget* makePane(Pane pane);
    void display(Pane pane);
    void refreshSidebar();

    struct Header;

    AppState& m_state;
    SettingsServices m_services;
    std::unique_ptr<Header> m_header;
    Pane m_selected = Pane::repos;
    std::map<Pane, SettingsSidebarEntry*> m_entries;
    QVBoxLayout* m_content = nullptr;
    QPointer<QWidget> m_pane;
    CoalescedCall m_sidebarCall{*this, [this] { refreshSidebar(); }};
};
