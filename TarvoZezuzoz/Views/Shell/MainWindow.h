#pragma once

// The app's main window: onboarding while no factory is set up, otherwise the workspace (its side
// columns, the slab with the top bar, the page and the status bar, and the layers over them). It
// reports its width to the app state, carries the menu bar and routes the app's links.

#include "ConnectionBanner.h"

#include <TarvoKit/Client/ZezuzozLink.h>

#include <QMainWindow>

class AppearanceSetting;
class AppMenus;
class AppState;
class ClientFollow;
class DefaultsStore;
class DestinationRouter;
class HeadlessNotifier;
struct NotificationOpening;
class QStackedWidget;
class ShellCommands;
class TaskKeyMonitor;
class WindowHandlers;
class WindowSheets;
class Workspace;
class ZezuzozStatusBar;
class ZezuzozTopBar;

class OnboardingView;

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
    OnboardingView& onboarding() const { return *m_onboarding; }
    // A headless run draws its notifications' banners in the window, and a click on one opens its task.
    void followNotifications(HeadlessNotifier& notifier);
    void openNotification(const NotificationOpening& opening);
    ZezuzozTopBar& topBar() const;
    ZezuzozStatusBar& statusBarView() const;
    ConnectionBanner& banner() const;
    DestinationRouter& router() const;
    // What the window shows, for reports.
    QString screenName() const;

    // Routes the link and brings the window to the front, showing it again when it was closed
    // while another of the app's windows kept the app running.
    void openLink(const ZezuzozLink& link);
    // Rebuilds now everything a change has left pending.
    void flush();

signals:
    // What the window shows changed, for crash and error breadcrumbs.
    void screenChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reportScreen();
    void showOnboardingOrWorkspace();

    AppState& m_state;
    QStackedWidget* m_pages;
    OnboardingView* m_onboarding;
    Workspace* m_workspace;
    AppMenus* m_menus;
    TaskKeyMonitor* m_keys;
    ClientFollow* m_refresh;
    WindowSheets* m_sheets;
    WindowHandlers* m_handlers;
    QString m_screen;
};
