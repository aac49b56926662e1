#include "MainWindow.h"

#include "AppMenus.h"
#include "DeepLinkRouting.h"
#include "DestinationRouter.h"
#include "OnboardingView.h"
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>
#include "ShellTexts.h"
#include "TaskKeyMonitor.h"
#include "WindowHandlers.h"
#include "WindowSheets.h"
#include "Workspace.h"
#include "ZezuzozStatusBar.h"
#include "ZezuzozTopBar.h"

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QMenuBar>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

MainWindow::MainWindow(ShellCommands& commands, AppearanceSetting& appearance, DefaultsStore& defaults,
    ConnectionBanner::WallClock now, QWidget* parent)
    : QMainWindow(parent), m_state(commands.state()),
      m_pages(new QStackedWidget(this)),
      m_menus(new AppMenus(commands, *menuBar(), this)),
      m_keys(new TaskKeyMonitor(commands, this)),
      m_refresh(followShellChanges(commands.state(), this, [this] {
          showOnboardingOrWorkspace();
          reportScreen();
      }))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Tarvo Zezuzoz"));
    setMinimumSize(minimumWidth, minimumHeight);
    m_onboarding = new OnboardingView(commands, m_pages);
    m_workspace = new Workspace(commands, appearance, std::move(now), m_pages);
    m_pages->addWidget(m_onboarding);
    m_pages->addWidget(m_workspace);
    setCentralWidget(m_pages);
    m_sheets = new WindowSheets(commands, *this, this);
    m_handlers = new WindowHandlers(m_state, defaults, this);
    TaskKeyMonitor::addMainWindow(this);
    m_keys->install();
    showOnboardingOrWorkspace();
}

MainWindow::~MainWindow() = default;

ZezuzozTopBar& MainWindow::topBar() const
{
    return m_workspace->topBar();
}

ZezuzozStatusBar& MainWindow::statusBarView() const
{
    return m_workspace->statusBar();
}

ConnectionBanner& MainWindow::banner() const
{
    return m_workspace->banner();
}

DestinationRouter& MainWindow::router() const
{
    return m_workspace->router();
}

void MainWindow::followNotifications(HeadlessNotifier& notifier)
{
    m_workspace->showHeadlessBanners(notifier);
    m_handlers->followNotifications(notifier);
}

void MainWindow::openNotification(const NotificationOpening& opening)
{
    m_handlers->open(opening);
}

void MainWindow::showOnboardingOrWorkspace()
{
    m_pages->setCurrentWidget(m_state.sheets().showOnboarding() ? static_cast<QWidget*>(m_onboarding) : m_workspace);
}

QString MainWindow::screenName() const
{
    return ShellTexts::screenName({m_state.navigation().destination(), m_state.preferences().layout(), m_state.navigation().focusedTask().has_value(),
                                   m_state.navigation().showInspector(), m_state.sheets().showOnboarding()});
}

void MainWindow::reportScreen()
{
    const QString name = screenName();
    if (name == m_screen)
        return;
    m_screen = name;
    emit screenChanged(name);
}

void MainWindow::openLink(const ZezuzozLink& link)
{
    DeepLinkRouting::route(m_state, link);
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void MainWindow::flush()
{
    m_refresh->flush();
    reportScreen();
    m_menus->refresh();
    m_workspace->flush();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_state.resizeWindow(double(event->size().width()));
}
