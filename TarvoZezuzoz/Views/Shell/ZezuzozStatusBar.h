#pragma once

// The thin strip along the foot of the page: which factory the app talks to and whether the link
// is up (left, a shortcut to the machines screen), the plan usage (right, a shortcut to the usage
// screen) and the connection in one word. Without a factory it shows a plain dot and sample usage.

#include <TarvoKit/Client/LiveConnection.h>

#include <QString>
#include <QWidget>

#include <optional>

class AppState;
class ShellCommands;
class ShellRefresh;

class ZezuzozStatusBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 32;

    explicit ZezuzozStatusBar(ShellCommands& commands, QWidget* parent = nullptr);

    // The connection item's tooltip; an absent or empty host reads "the factory".
    static QString connectionHelp(const LiveConnection::Status& status, const std::optional<QString>& host);
    static QString statusWord(const LiveConnection::Status& status);
    // The sample usage, compact below the wide-window width.
    static QString demoUsage(double windowWidth);

    void flush();

private:
    void rebuild();
    QWidget* connectionItem();
    QWidget* usageItem();

    ShellCommands& m_commands;
    AppState& m_state;
    ShellRefresh* m_refresh;
    QWidget* m_content = nullptr;
};
