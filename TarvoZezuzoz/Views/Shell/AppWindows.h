#pragma once

// The two windows beside the main one: About, and Settings with its panes. One of each exists at a
// time; asking again brings the open one to the front. Neither belongs to the main window: each is a
// window of its own, so closing the main window leaves it open and the app runs until the last of
// them closes.

#include <TarvoZezuzoz/Views/Settings/OrgSettingsView.h>

#include <QDialog>
#include <QObject>
#include <QPointer>

class ShellCommands;

class AboutWindow final : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(ShellCommands& commands, QWidget* parent = nullptr);
};

// Opens the About and Settings windows when the commands ask for them and owns them while they are
// open; a window closed by the person deletes itself.
class AppWindows final : public QObject {
    Q_OBJECT

public:
    explicit AppWindows(ShellCommands& commands, QObject* parent = nullptr);
    ~AppWindows() override;

    void showAbout();
    // Opens the settings window, or brings it forward on the pane stored now.
    void showSettings();
    // What the settings window acts on besides the app state.
    void setSettingsServices(SettingsServices services) { m_settingsServices = std::move(services); }
    // The open windows; null while closed.
    AboutWindow* about() const { return m_about; }
    OrgSettingsView* settings() const { return m_settings; }

signals:
    void settingsOpened();
    void settingsClosed();

private:
    ShellCommands& m_commands;
    QPointer<AboutWindow> m_about;
    QPointer<OrgSettingsView> m_settings;
    SettingsServices m_settingsServices;
};
