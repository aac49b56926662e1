#pragma once

// The thin strip along the foot of the page: which factory the app talks to and whether the link
// is up (left, a shortcut to the machines screen), the plan usage (right, a shortcut to the usage
// screen) and the connection in one word. Without a factory it shows a plain dot and sample usage.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <TarvoKit/Client/LiveConnection.h>

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class ClientFollow;
class ZezuzozRecords;
class ShellCommands;

class ZezuzozStatusBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 32;

    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // `now` dates the plan usage readings.
    ZezuzozStatusBar(ShellCommands& commands, WallClock now, QWidget* parent = nullptr);

    // The connection item's tooltip; an absent or empty host reads "the factory".
    static QString connectionHelp(const LiveConnection::Status& status, const std::optional<QString>& host);
    static QString statusWord(const LiveConnection::Status& status);
    // The sample usage, compact below the wide-window width.
    static QString demoUsage(double windowWidth);
    // The usage text's colour from the busiest account's session window: alarm from 90 % used,
    // waiting colour when it runs out before it resets at the pace so far, muted otherwise.
    static ThemeColor usageColor(const UsageWindow& session);

    void flush();

private:
    // What the connection item shows; it is made again only when this changes.
    struct ConnectionShown {
        bool signedIn = false;
        bool live = false;
        QString host;
        QString help;
        friend bool operator==(const ConnectionShown&, const ConnectionShown&) = default;
    };
    // What the usage item shows, when there is usage to show.
    struct UsageShown {
        QString text;
        ThemeColor color;
        QString help;
        friend bool operator==(const UsageShown&, const UsageShown&) = default;
    };

    void rebuild();
    ConnectionShown connectionShown() const;
    std::optional<UsageShown> usageShown() const;
    std::optional<UsageShown> liveUsageShown(const ZezuzozRecords& factory) const;
    std::optional<QString> wordShown() const;
    QWidget* connectionItem(const ConnectionShown& shown);
    QWidget* usageItem(const UsageShown& shown);
    QWidget* wordItem(const QString& word);

    ShellCommands& m_commands;
    AppState& m_state;
    WallClock m_now;
    ClientFollow* m_refresh;
    // The connection on the left; the usage and the word on the right, after the stretch.
    std::unique_ptr<KeyedWidgets> m_left;
    std::unique_ptr<KeyedWidgets> m_right;
};
