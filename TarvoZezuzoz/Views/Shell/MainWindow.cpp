#include "MainWindow.h"

#include "AppMenus.h"
#include "AppWindows.h"
#include "DeepLinkRouting.h"
#include "DestinationRouter.h"
#include "PlaceholderPages.h"
#include "ShellCommands.h"
#include "ShellRefresh.h"
#include "ShellTexts.h"
#include "ZezuzozStatusBar.h"
#include "ZezuzozTopBar.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QDialog>
#include <QEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A surface filled with one theme colour.
class Surface final : public QWidget {
public:
    Surface(ThemeColor fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_fill.in(*this));
    }

private:
    ThemeColor m_fill;
};

// The raised card holding the page: rounded on its leading corners and edged with a hairline.
class Slab final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr double radius = 12;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, 0, -0.5);
        QPainterPath outline;
        outline.moveTo(box.right() + 1, box.top());
        outline.lineTo(box.left() + radius, box.top());
        outline.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 90, 90);
        outline.lineTo(box.left(), box.bottom() - radius);
        outline.arcTo(QRectF(box.left(), box.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
        outline.lineTo(box.right() + 1, box.bottom());
        painter.fillPath(outline, Theme::editorBG.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(outline);
    }
};

} // namespace

MainWindow::MainWindow(ShellCommands& commands, AppearanceSetting& appearance, DefaultsStore& defaults,
                       ConnectionBanner::WallClock now, QWidget* parent)
    : QMainWindow(parent), m_commands(commands), m_state(commands.state()), m_defaults(defaults),
      m_pages(new QStackedWidget(this)), m_now(std::move(now)), m_appearance(appearance),
      m_menus(new AppMenus(commands, *menuBar(), this)),
      m_refresh(new ShellRefresh(commands.state(), [this] {
          showOnboardingOrWorkspace();
          reportScreen();
      }, this))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Tarvo Zezuzoz"));
    setMinimumSize(minimumWidth, minimumHeight);
    m_onboarding = PlaceholderPages::onboardingPage(m_pages);
    m_workspace = makeWorkspace();
    m_pages->addWidget(m_onboarding);
    m_pages->addWidget(m_workspace);
    setCentralWidget(m_pages);
    connect(&commands, &ShellCommands::aboutRequested, this, &MainWindow::showAbout);
    connect(&commands, &ShellCommands::settingsRequested, this, &MainWindow::showSettings);
    connect(&commands, &ShellCommands::feedbackRequested, this, &MainWindow::showFeedback);
    showOnboardingOrWorkspace();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::makeWorkspace()
{
    auto* workspace = new Surface(Theme::sidebarBG, m_pages);
    workspace->setObjectName(QStringLiteral("workspace"));
    auto* columns = new QHBoxLayout(workspace);
    columns->setContentsMargins(8, 0, 0, 0);
    columns->setSpacing(0);

    auto* slab = new Slab(workspace);
    slab->setObjectName(QStringLiteral("slab"));
    auto* stack = new QVBoxLayout(slab);
    stack->setContentsMargins(1, 1, 0, 1);
    stack->setSpacing(0);
    m_topBar = new ZezuzozTopBar(m_commands, m_appearance, slab);
    m_centralArea = new QWidget(slab);
    m_centralArea->setObjectName(QStringLiteral("centralArea"));
    auto* area = new QVBoxLayout(m_centralArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_router = new DestinationRouter(m_state, m_centralArea);
    area->addWidget(m_router);
    // The banner floats over the page, centred at its top.
    m_banner = new ConnectionBanner(m_commands, m_now, m_centralArea);
    m_centralArea->installEventFilter(this);
    m_statusBar = new ZezuzozStatusBar(m_commands, slab);
    stack->addWidget(m_topBar);
    stack->addWidget(m_centralArea, 1);
    stack->addWidget(new Hairline(false, slab));
    stack->addWidget(m_statusBar);
    columns->addWidget(slab, 1);
    return workspace;
}

void MainWindow::showOnboardingOrWorkspace()
{
    m_pages->setCurrentWidget(m_state.showOnboarding() ? m_onboarding : m_workspace);
}

QString MainWindow::screenName() const
{
    return ShellTexts::screenName({m_state.destination(), m_state.layout(), m_state.focusedTask().has_value(),
                                   m_state.showInspector(), m_state.showOnboarding()});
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
    raise();
    activateWindow();
}

void MainWindow::showAbout()
{
    if (!m_about) {
        m_about = new AboutWindow(this);
        m_about->adjustSize();
        m_about->move(geometry().center() - m_about->rect().center());
    }
    m_about->show();
    m_about->raise();
}

void MainWindow::showSettings()
{
    if (!m_settings) {
        m_settings = new SettingsWindow(m_defaults, this);
        connect(m_settings, &QDialog::finished, this, &MainWindow::settingsClosed);
        emit settingsOpened();
    }
    m_settings->show();
    m_settings->raise();
}

void MainWindow::showFeedback()
{
    if (m_feedback) {
        m_feedback->raise();
        return;
    }
    auto* sheet = new QDialog(this);
    m_feedback = sheet;
    sheet->setObjectName(QStringLiteral("FeedbackSheet"));
    sheet->setWindowTitle(QStringLiteral("Send Feedback"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(PlaceholderPages::feedbackPage(sheet));
    sheet->show();
}

void MainWindow::flush()
{
    m_refresh->flush();
    reportScreen();
    m_menus->refresh();
    m_topBar->flush();
    m_statusBar->flush();
    m_router->flush();
    m_banner->evaluate();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_state.windowResized(double(event->size().width()));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_centralArea && event->type() == QEvent::Resize)
        m_banner->evaluate();
    return QMainWindow::eventFilter(watched, event);
}
