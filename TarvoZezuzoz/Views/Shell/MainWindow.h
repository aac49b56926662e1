#pragma once

// The app's main window: onboarding while no factory is set up, otherwise the workspace (its side
// columns, the slab with the top bar, the page and the status bar, and the layers over them). It
// reports its width to the app state, carries the menu bar and routes the app's links.

#include "ConnectionBanner.h"

#include <TarvoKit/Client/ZezuzozLink.h>

#include <QMainWindow>
#include <QPointer>

class AboutWindow;
class AppearanceSetting;
class AppMenus;
class AppState;
class DefaultsStore;
class DestinationRouter;
class QStackedWidget;
class SettingsWindow;
class ShellCommands;
class ShellRefresh;
class WindowSheets;
class Workspace;
class ZezuzozStatusBar;
class ZezuzozTopBar;

class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 720;
    static constexpr int minimumHeight = 620;

    MainWindow(ShellCommands& commands, AppearanceSetting& appearance, DefaultsStore& defaults,
               ConnectionBanner::WallClock now, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppMenus& menus() const { return *m_menus; }
    Workspace& workspace() const { return *m_workspace; }
    WindowSheets& sheets() const { return *m_sheets; }
    ZezuzozTopBar& topBar() const;
    ZezuzozStatusBar& statusBarView() const;
    ConnectionBanner& banner() const;
    DestinationRouter& router() const;
    // What the window shows, for reports.
    QString screenName() const;

    void openLink(const ZezuzozLink& link);
    void showAbout();
    void showSettings();
    // Rebuilds now everything a change has left pending.
    void flush();

signals:
    // What the window shows changed, for crash and error breadcrumbs.
    void screenChanged(const QString& name);
    void settingsOpened();
    void settingsClosed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reportScreen();
    void showOnboardingOrWorkspace();

    ShellCommands& m_commands;
    AppState& m_state;
    DefaultsStore& m_defaults;
    QStackedWidget* m_pages;
    QWidget* m_onboarding;
    Workspace* m_workspace;
    AppMenus* m_menus;
    ShellRefresh* m_refresh;
    QPointer<AboutWindow> m_about;
    QPointer<SettingsWindow> m_settings;
    WindowSheets* m_sheets;
    QString m_screen;
};
