#pragma once

// The app for one run: its preference store, the factory client and the app state that live as
// long as the process, the theme, the link hand-off and the main window, made in that order, then
// the launcher's icon and badge. A headless run ("-snapshot <target>") keeps its own settings file,
// keeps its window off the screen and leaves the launcher alone.

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DeepLinks.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Views/Shell/FeedbackSheet.h>

#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class AppState;
class AppWindows;
class BadgeFollower;
class DockIcon;
class LaunchSignIn;
class LauncherBadge;
class DesktopScheme;
class ErrorReports;
class DesktopNotifications;
class DesktopNotifier;
class HeadlessNotifier;
class MainWindow;
class ShellCommands;
class Snapshotter;
class ThemeSwitcher;
class ZezuzozClient;

class TarvoZezuzozApp {
public:
    // The first launch argument that is one of the app's links, or an empty text.
    static QString linkArgument(const std::vector<std::string>& arguments);

    explicit TarvoZezuzozApp(std::vector<std::string> arguments);
    ~TarvoZezuzozApp();

    // Listens for links from later launches; false with the reason when that is not possible.
    bool listenForLinks(QString* error);
    // Shows the main window where it was when it last closed, maximised if it was, or else at its
    // launch size fitted to the screen and centred on it; connects to the saved factory and opens the link
    // this launch was given, if any. A width given by the settings is put back once the desktop
    // has placed the window.
    void start(const QString& link);

    static constexpr std::chrono::milliseconds widthRestoreDelay{300};

    bool isHeadless() const { return m_headless; }
    AppState& state() const { return *m_state; }
    MainWindow& window() const { return *m_window; }
    AppWindows& appWindows() const { return *m_appWindows; }

private:
    void showOnLauncher();
    // A headless run: its snapshots, and the synthetic input of its script.
    void startSnapshots();
    // This launch's own "-signInTo <address>": the device-code sign-in at that address, reported on
    // the standard error.
    void signInFromLaunch(const std::string& address);
    // The settings a later launch handed over: "ok" once acted on ("ok: " and the question when a
    // sign-in is asked in the window), or why none was.
    QString takeLaunchSettings(const LaunchSettings& settings);
    FeedbackSheet::Hooks feedbackHooks() const;

    const bool m_headless;
    DefaultsStore m_defaults;
    std::unique_ptr<ErrorReports> m_reports;
    // Headless runs only: keeps the banners notifications would have posted.
    std::unique_ptr<HeadlessNotifier> m_headlessNotifier;
    // Other runs: the desktop's notification server shows them.
    std::unique_ptr<DesktopNotifications> m_desktopNotifications;
    std::unique_ptr<DesktopNotifier> m_desktopNotifier;
    SystemClock m_clock;
    LiveData m_liveData;
    QtExecutor m_executor;
    QtHTTPTransport m_transport;
    std::unique_ptr<ZezuzozClient> m_client;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ShellCommands> m_commands;
    std::unique_ptr<DesktopScheme> m_desktopScheme;
    std::unique_ptr<ThemeSwitcher> m_theme;
    std::unique_ptr<DeepLinks> m_links;
    std::unique_ptr<MainWindow> m_window;
    // About and Settings: windows of their own that may outlive the main one being open.
    std::unique_ptr<AppWindows> m_appWindows;
    std::unique_ptr<LaunchSignIn> m_launchSignIn;
    std::unique_ptr<DockIcon> m_dockIcon;
    std::unique_ptr<LauncherBadge> m_badge;
    std::unique_ptr<BadgeFollower> m_badgeFollower;
    // Headless runs only: takes the run's pictures and ends the process.
    std::unique_ptr<Snapshotter> m_snapshotter;
};
