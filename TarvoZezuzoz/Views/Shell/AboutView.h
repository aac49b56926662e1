#pragma once

// The About window's content: the mark, the app's name and version, and the check for updates with
// the update's state under it while there is one to tell.

#include <QWidget>

class ShellCommands;
class ThemedLabel;

class AboutView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int markSide = 96;
    static constexpr int width = 300;

    explicit AboutView(ShellCommands& commands, QWidget* parent = nullptr);

private:
    void refresh();

    ShellCommands& m_commands;
    QWidget* m_check;
    ThemedLabel* m_status;
};
