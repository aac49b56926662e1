#pragma once

// The number of things waiting on the person, shown without opening a window: on the launcher
// through the LauncherEntry signal on the session bus (docks and panels that show counts listen for
// it), and on the window icon. Only changes of the label reach the launcher; a headless run touches
// neither, but still traces.

#include <TarvoZezuzoz/Platform/DockTrace.h>

#include <QDBusConnection>
#include <QIcon>
#include <QObject>

#include <optional>

class LauncherBadge final : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view enabledKey = "dockShowsBadge";
    static constexpr const char* entryInterface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* entryPath = "/com/tarvo/Zezuzoz/LauncherEntry";
    static constexpr const char* desktopEntryUri = "application://dev.tarvo.zezuzoz.desktop";

    struct Options {
        QDBusConnection bus;
        const UserDefaults& defaults;
        bool headless = false;
        // The icon the badge is drawn on; none leaves the window icon alone.
        QIcon baseIcon;
        DockTrace::WallClock now;
    };

    explicit LauncherBadge(Options options, QObject* parent = nullptr);

    // No badge below 1, the number up to 99, "99+" above.
    static std::optional<QString> label(int count);
    // The number to show: the person's inbox items and raised hands while signed in with the badge on.
    static int count(int myInboxItems, int myHandRaises, bool signedIn, bool enabled);
    // "dockShowsBadge": true unless stored as false.
    static bool isEnabled(const UserDefaults& defaults);
    // The icon with the label in a red circle at its top-right corner.
    static QIcon badged(const QIcon& base, const QString& label);

    // Shows the count; nothing happens when its label is the one shown already.
    void apply(int count);
    // A new icon to draw the badge on (the launcher icon changed); the shown label is drawn again.
    void setBaseIcon(const QIcon& icon);
    // The label last applied: none before the first apply, then the label (none for no badge).
    const std::optional<std::optional<QString>>& shown() const { return m_shown; }

private:
    void announce(int count, bool visible);
    void showOnWindowIcon();

    QDBusConnection m_bus;
    bool m_headless;
    QIcon m_baseIcon;
    DockTrace m_trace;
    std::optional<std::optional<QString>> m_shown;
};
