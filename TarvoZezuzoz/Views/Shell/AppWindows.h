#pragma once

// The two windows beside the main one: About, and Settings with its panes. One of each exists at a
// time; asking again brings the open one to the front. Neither belongs to the main window: each is a
// window of its own, so closing the main window leaves it open and the app runs until the last of
// them closes.

#include <QDialog>
#include <QObject>
#include <QPointer>

class DefaultsStore;
class ShellCommands;

class AboutWindow final : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(ShellCommands& commands, QWidget* parent = nullptr);
};

class SettingsWindow final : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* paneKey = "settingsTab";
    static constexpr const char* defaultPane = "repos";

    explicit SettingsWindow(DefaultsStore& defaults, QWidget* parent = nullptr);

    // The pane stored under "settingsTab", "repos" when none is stored.
    static QString storedPane(const DefaultsStore& defaults);
};

// Opens the About and Settings windows when the commands ask for them and owns them while they are
// open; a window closed by the person deletes itself.
class AppWindows final : public QObject {
    Q_OBJECT

public:
    AppWindows(ShellCommands& commands, DefaultsStore& defaults, QObject* parent = nullptr);
    ~AppWindows() override;

    void showAbout();
    void showSettings();
    // The open windows; null while closed.
    AboutWindow* about() const { return m_about; }
    SettingsWindow* settings() const { return m_settings; }

signals:
    void settingsOpened();
    void settingsClosed();

private:
    ShellCommands& m_commands;
    DefaultsStore& m_defaults;
    QPointer<AboutWindow> m_about;
    QPointer<SettingsWindow> m_settings;
};
