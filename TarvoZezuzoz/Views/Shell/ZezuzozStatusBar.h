#pragma once

// The thin strip along the foot of the page: which factory the app talks to and whether the link
// is up (left, a shortcut to the machines screen), the plan usage (right, a shortcut to the usage
// screen) and the connection in one word. Without a factory it shows a plain dot and sample usage.

#include <TarvoZezuzoz/Models/UsageAccount.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <TarvoKit/Client/LiveConnection.h>

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class AppState;
class QAbstractButton;
class ZezuzozClient;
class ShellCommands;
class ShellRefresh;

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
    void rebuild();
    QWidget* connectionItem();
    QWidget* usageItem();
    QWidget* liveUsageItem(const ZezuzozClient& client);
    QAbstractButton* usageButton(const QString& text, ThemeColor color);

    ShellCommands& m_commands;
    AppState& m_state;
    WallClock m_now;
    ShellRefresh* m_refresh;
    QWidget* m_content = nullptr;
};
