#include "TarvoZezuzozApp.h"

#include "AppDefaults.h"
#include "CommandLine.h"
#include "LaunchSignIn.h"
#include "ReportFollower.h"
#include "Snapshotter.h"
#include "WindowPlacement.h"

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Live/HeadlessNotifier.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Platform/DeepLinks.h>
#include <TarvoZezuzoz/Platform/DesktopNotifications.h>
#include <TarvoZezuzoz/Platform/DesktopScheme.h>
#include <TarvoZezuzoz/Platform/DockIcon.h>
#include <TarvoZezuzoz/Platform/ErrorReports.h>
#include <TarvoZezuzoz/Platform/LauncherBadge.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SelfUpdate.h>
#include <TarvoZezuzoz/Platform/ThemeSwitcher.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/DesktopNotifier.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/Updater.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Views/Shell/AppWindows.h>
#include <TarvoZezuzoz/Views/Shell/BadgeFollower.h>
#include <TarvoZezuzoz/Views/Shell/LaunchWarmUp.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/Views/Shell/WindowSheets.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDBusConnection>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include <TarvoKit/Client/Keychain.h>

namespace {

ZezuzozClient::Services clientServices(DefaultsStore& defaults, QtHTTPTransport& transport)
{
    return ZezuzozClient::Services{defaults, std::make_shared<SecretServiceBackend>(), transport};
}

// The room the desktop leaves for windows on the screen the window is on, or the primary one.
QSize availableArea(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

// The window at `wanted`, cut so that it fits the screen with the window manager's frame; the
// window's minimum gives way to a smaller screen, so that it can never be held taller than it.
void fitWindow(QWidget& window, QSize wanted)
{
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const QSize fitted = AppDefaults::fitToScreen(wanted, availableArea(window), window.minimumSize(), frame);
    window.setMinimumSize(window.minimumSize().boundedTo(fitted));
    window.resize(fitted);
}

// The first window, with no place kept: a share of the screen's room, centred in it.
void placeFirstWindow(QWidget& window, QSize wanted)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const QRect place = WindowPlacement::firstPlacement(wanted, screen ? screen->availableGeometry() : QRect(), window.minimumSize(), frame);
    window.setMinimumSize(window.minimumSize().boundedTo(place.size()));
    window.setGeometry(place);
}

bool fillsTheScreen(const QWidget& window)
{
    return (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

// How far a span moves to lie inside the room's span: back from the far edge, but never past the near one.
int shiftInside(int start, int end, int roomStart, int roomEnd)
{
    const int back = end > roomEnd ? roomEnd - end : 0;
    return start + back < roomStart ? roomStart - start : back;
}

// Once the window manager has framed the window, the frame is known: the window is fitted again and
// its frame moved inside the screen's available area.
void fitFramedWindow(QWidget& window)
{
    fitWindow(window, window.size());
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect framed = window.frameGeometry();
    if (!room.contains(framed))
        window.move(window.pos() + QPoint(shiftInside(framed.left(), framed.right(), room.left(), room.right()),
                                          shiftInside(framed.top(), framed.bottom(), room.top(), room.bottom())));
}

} // namespace

QString TarvoZezuzozApp::linkArgument(const std::vector<std::string>& arguments)
{
    QString prefix = QString::fromLatin1(DeepLinks::scheme);
    prefix += QLatin1Char(':');
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const QString argument = QString::fromStdString(arguments[index]);
        if (argument.startsWith(prefix, Qt::CaseInsensitive))
            return argument;
    }
    return {};
}

TarvoZezuzozApp::TarvoZezuzozApp(std::vector<std::string> arguments)
    : m_headless(AppDefaults::isHeadless(arguments)), m_defaults(m_headless ? AppDefaults::prepareHeadlessSettings(arguments, QCoreApplication::applicationPid()) : AppDefaults::settingsPath(),
                 arguments),
      m_transport(m_executor)
{
    // Reporting starts before anything else, so a crash during start-up is reported at the next one.
    m_reports = std::make_unique<ErrorReports>(ErrorReports::Options{m_defaults, QCoreApplication::applicationVersion(), std::nullopt,
                                                                     AppDefaults::crashRecordPath()});
    m_reports->start();
    ZezuzozClient::Services services = clientServices(m_defaults, m_transport);
    services.liveData = &m_liveData;
    if (m_headless) {
        m_headlessNotifier = std::make_unique<HeadlessNotifier>();
        services.notifier = m_headlessNotifier.get();
        // A snapshot draws the open hover card where a person would see it.
        HeadlessAnchor::setRecording(true);
    } else {
        m_desktopNotifications = std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus(), QGuiApplication::desktopFileName());
        m_desktopNotifier = std::make_unique<DesktopNotifier>(
            *m_desktopNotifications, [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
        services.notifier = m_desktopNotifier.get();
    }
    m_client = std::make_unique<ZezuzozClient>(std::move(services));
    followFactoryInReports(*m_client, *m_reports);
    m_state = std::make_unique<AppState>(AppState::Services{m_defaults, m_defaults, m_clock, m_liveData, *m_client});
    QObject::connect(&m_state->script(), &ScriptPlayer::refused, m_state.get(),
                     [](const QString& reason) { std::fprintf(stderr, "tarvo-zezuzoz: %s\n", qPrintable(reason)); });
    m_client->followApplicationState(*qGuiApp);
    // Without a factory, a normal launch begins with onboarding; a demo launch goes straight to
    // the sample organisation. A remembered factory whose token is still being read is not
    // "without a factory": onboarding comes only if the token turns out to be gone.
    if (!m_client->isSignedIn() && !m_client->restoring() && !m_state->demoLaunch())
        m_state->sheets().setShowOnboarding(true);
    m_commands = std::make_unique<ShellCommands>(*m_state);
    m_desktopScheme = std::make_unique<DesktopScheme>(QDBusConnection::sessionBus());
    QObject::connect(m_desktopScheme.get(), &DesktopScheme::motionChanged, m_desktopScheme.get(),
                     [desktop = m_desktopScheme.get()] { Motion::shared().setReduced(desktop->reducesMotion()); });
    // The theme follows the appearance the state keeps, whichever control changed it.
    m_theme = std::make_unique<ThemeSwitcher>(m_state->preferences().appearanceSetting(), m_desktopScheme.get());
    m_window = std::make_unique<MainWindow>(*m_commands, m_state->preferences().appearanceSetting(), m_defaults,
                                            [] { return std::chrono::system_clock::now(); });
    QObject::connect(m_window.get(), &MainWindow::screenChanged, m_reports.get(), &ErrorReports::screen);
    m_appWindows = std::make_unique<AppWindows>(*m_commands);
    QObject::connect(m_appWindows.get(), &AppWindows::settingsOpened, m_reports.get(),
                     [reports = m_reports.get()] { reports->screen(QStringLiteral("settings")); });
    QObject::connect(m_appWindows.get(), &AppWindows::settingsClosed, m_reports.get(), &ErrorReports::settingsDidClose);
    m_window->sheets().feedbackHooks = [this] { return feedbackHooks(); };
    if (m_headlessNotifier)
        m_window->followNotifications(*m_headlessNotifier);
    if (m_desktopNotifier) {
        m_desktopNotifier->attach(m_state->preferences(), m_state->clock());
        QObject::connect(m_desktopNotifier.get(), &DesktopNotifier::opened, m_window.get(), [window = m_window.get()](const NotificationOpening& opening) {
            window->raise();
            window->activateWindow();
            window->openNotification(opening);
        });
    }
    m_links = std::make_unique<DeepLinks>(DeepLinks::defaultSocketPath());
    QObject::connect(m_links.get(), &DeepLinks::opened, m_window.get(), &MainWindow::openLink);
    QObject::connect(m_links.get(), &DeepLinks::launchedAgain, m_window.get(), [window = m_window.get()] {
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    });
    m_links->setSettingsHandler([this](const LaunchSettings& settings) { return takeLaunchSettings(settings); });
    QObject::connect(m_links.get(), &DeepLinks::rejected, m_window.get(), [](const QString& link, const QString& reason) {
        qWarning().noquote() << "Ignored the link" << link << "-" << reason;
    });
}

TarvoZezuzozApp::~TarvoZezuzozApp() = default;

bool TarvoZezuzozApp::listenForLinks(QString* error)
{
    return m_links->listen(error);
}

void TarvoZezuzozApp::start(const QString& link)
{
    // A headless window is on no screen: it keeps its launch size, 1600 by 1000 unless the settings say.
    if (m_headless) {
        m_window->resize(AppDefaults::launchSize(m_defaults));
    } else {
        if (!WindowPlacement::restore(*m_window, m_defaults))
            placeFirstWindow(*m_window, AppDefaults::launchSize(m_defaults));
        new WindowPlacement::Keeper(*m_window, m_defaults);
    }
    if (m_headless) {
        // Drawn for snapshots, never put on the screen or in the desktop's window list.
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->setWindowFlag(Qt::Tool);
    }
    m_window->show();
    // Before a person can have opened a task or the snapshot can have come, so that the first task
    // page and the first goal page meet their fonts loaded.
    LaunchWarmUp::start(*m_window);
    if (!m_headless)
        QTimer::singleShot(0, m_window.get(), [window = m_window.get()] {
            if (!fillsTheScreen(*window))
                fitFramedWindow(*window);
        });
    showOnLauncher();
    // Headless runs too have this install's own release setup, so that a snapshot shows what this
    // install says about its updates; a headless run's own settings never turn the automatic checks on.
    m_state->updater().useReleases(SelfUpdateSetup::forThisBuild());
    m_state->updater().start();
    QTimer::singleShot(0, m_client.get(), [client = m_client.get()] { client->connectToFactory(); });
    if (const std::optional<std::string> address = m_defaults.string(LaunchSignIn::argumentKey))
        signInFromLaunch(*address);
    if (!link.isEmpty())
        m_links->open(link);
    if (m_headless)
        startSnapshots();
    if (const std::optional<int> width = AppDefaults::storedWidth(m_defaults); width && !m_headless)
        QTimer::singleShot(widthRestoreDelay, m_window.get(), [window = m_window.get(), width = *width] {
            if (fillsTheScreen(*window))
                return;
            const QSize fitted = AppDefaults::fitToScreen({width, window->height()}, availableArea(*window), window->minimumSize());
            AppDefaults::restoreWidth(fitted.width());
        });
}

void TarvoZezuzozApp::startSnapshots()
{
    const std::vector<std::string>& arguments = m_defaults.arguments();
    m_snapshotter = std::make_unique<Snapshotter>(Snapshotter::Parts{*m_state, *m_client, *m_window, *m_appWindows, m_defaults,
        AppDefaults::headlessSettingsPath(arguments, QCoreApplication::applicationPid()), AppDefaults::keepsHeadlessSettings(arguments),
        // The run ends at once once its record is written: nothing after it may change what it says.
        [](int status) {
            std::fflush(nullptr);
            std::_Exit(status);
        }});
    m_state->script().setHost(m_snapshotter.get());
    m_snapshotter->run();
}

// Every setting is checked before any is acted on, so a refused launch changes nothing. Any
// program of the person's can launch the app: a sign-in handed over is only asked in the window,
// and the answer says so.
QString TarvoZezuzozApp::takeLaunchSettings(const LaunchSettings& settings)
{
    for (const auto& [key, value] : settings)
        if (const auto problem = CommandLine::handedOnProblem(key, value))
            return QString::fromStdString(*problem);
    if (m_state->sheets().handedSignIn())
        for (const auto& [key, value] : settings)
            if (key == LaunchSignIn::argumentKey)
                return QStringLiteral("the window is already asking whether to sign in to ") + QString::fromStdString(*m_state->sheets().handedSignIn());
    QString answer = QStringLiteral("ok");
    for (const auto& [key, value] : settings) {
        if (key == LaunchSignIn::argumentKey) {
            if (const auto refused = m_state->sheets().askHandedSignIn(value))
                return QString::fromStdString(*refused);
            answer = QStringLiteral("ok: the window asks \"") + QString::fromStdString(m_state->sheets().handedSignInQuestion())
                     + QStringLiteral("\" and signs in only if the person says yes");
        } else if (const auto page = Destination::fromEncoded(value); page && key == "destination") {
            m_state->setDestination(*page);
        }
    }
    return answer;
}

void TarvoZezuzozApp::signInFromLaunch(const std::string& address)
{
    const auto report = [](const std::string& line) { std::fprintf(stderr, "tarvo-zezuzoz: %s\n", line.c_str()); };
    m_launchSignIn = std::make_unique<LaunchSignIn>(*m_client, m_transport, report, [this] {
        m_defaults.sync();
        m_state->sheets().setShowOnboarding(false);
    });
    m_launchSignIn->start(address);
}

void TarvoZezuzozApp::showOnLauncher()
{
    m_dockIcon = std::make_unique<DockIcon>(DockIcon::Options{m_defaults, m_headless, {}, {}});
    const auto applyIcon = [this] {
        const QImage& icon = m_client->factoryIcon().icon();
        m_dockIcon->apply(icon.isNull() ? std::nullopt : std::optional<QImage>(icon), DockIcon::isEnabled(m_defaults));
    };
    applyIcon();
    m_badge = std::make_unique<LauncherBadge>(LauncherBadge::Options{QDBusConnection::sessionBus(), m_defaults, m_headless,
                                                                     QGuiApplication::windowIcon(), {}});
    QObject::connect(&m_client->factoryIcon(), &ZezuzozIcon::iconChanged, m_badge.get(), [this, applyIcon] {
        applyIcon();
        m_badge->setBaseIcon(QGuiApplication::windowIcon());
    });
    // The badge counts what waits on the person: their inbox items and the hands raised to them.
    const auto waiting = [state = m_state.get()] {
        const InboxState::WaitingOnMe counts = state->inbox().toldWaitingOnMe();
        return BadgeFollower::Waiting{counts.inboxItems, counts.handRaises};
    };
    m_badgeFollower = std::make_unique<BadgeFollower>(*m_state, *m_badge, waiting,
                                                      [this] { return LauncherBadge::isEnabled(m_defaults); });
    QObject::connect(&m_state->inbox(), &InboxState::waitingOnMeChanged, m_badgeFollower.get(), &BadgeFollower::apply);
    // The settings window's launcher switches show at once.
    m_appWindows->setSettingsServices({m_reports.get(), [this, applyIcon] {
                                           applyIcon();
                                           m_badge->setBaseIcon(QGuiApplication::windowIcon());
                                           m_badgeFollower->apply();
                                       },
                                       m_headless});
}

FeedbackSheet::Hooks TarvoZezuzozApp::feedbackHooks() const
{
    FeedbackSheet::Hooks hooks;
    hooks.canSend = m_reports->address().has_value();
    hooks.lastScreen = m_reports->lastScreen();
    hooks.screenshot = [window = m_window.get()]() -> std::optional<QByteArray> {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!window->grab().save(&buffer, "PNG"))
            return std::nullopt;
        return png;
    };
    hooks.send = [reports = m_reports.get()](const FeedbackSheet::Draft& draft, const std::optional<QByteArray>& screenshot) {
        const ErrorReports::FeedbackKind kind = draft.kind == FeedbackSheet::Kind::idea    ? ErrorReports::FeedbackKind::idea
                                                : draft.kind == FeedbackSheet::Kind::other ? ErrorReports::FeedbackKind::other
                                                                                           : ErrorReports::FeedbackKind::bug;
        return reports->sendFeedback(ErrorReports::Feedback{kind, draft.message, draft.email}, screenshot);
    };
    return hooks;
}
