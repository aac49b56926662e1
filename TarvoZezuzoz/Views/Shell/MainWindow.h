#pragma once

// The app's main window: onboarding while no factory is set up, otherwise the workspace, a raised
// slab holding the top bar, the page, the connection banner and the status bar. It reports its
// width to the app state, carries the menu bar and routes the app's links.

#include "ConnectionBanner.h"

#include <TarvoKit/Client/ZezuzozLink.h>

#include <QMainWindow>
#include <QPointer>

class AboutWindow;
class QDialog;
class AppearanceSetting;
class AppMenus;
class AppState;
class DefaultsStore;
class DestinationRouter;
class QStackedWidget;
class SettingsWindow;
class ShellCommands;
class ShellRefresh;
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
    ZezuzozTopBar& topBar() const { return *m_topBar; }
    ZezuzozStatusBar& statusBarView() const { return *m_statusBar; }
    ConnectionBanner& banner() const { return *m_banner; }
    DestinationRouter& router() const { return *m_router; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One feedback sheet at a time, modal to the window.
    void showFeedback();
    void reportScreen();
    QWidget* makeWorkspace();
    void showOnboardingOrWorkspace();

    ShellCommands& m_commands;
    AppState& m_state;
    DefaultsStore& m_defaults;
    QStackedWidget* m_pages;
    QWidget* m_onboarding;
    QWidget* m_workspace;
    ZezuzozTopBar* m_topBar = nullptr;
    ZezuzozStatusBar* m_statusBar = nullptr;
    DestinationRouter* m_router = nullptr;
    QWidget* m_centralArea = nullptr;
    ConnectionBanner* m_banner = nullptr;
    ConnectionBanner::WallClock m_now;
    AppearanceSetting& m_appearance;
    AppMenus* m_menus;
    ShellRefresh* m_refresh;
    QPointer<AboutWindow> m_about;
    QPointer<SettingsWindow> m_settings;
    QPointer<QDialog> m_feedback;
    QString m_screen;
};
