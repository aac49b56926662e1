#pragma once

// The strip across the top of the page area. Its left end says where the person is (the composer,
// the task open in full, the page's title, or on a goal's page the layout picker); its right end
// holds the app-wide controls. It keeps no state but whether the share popover is open.

#include <TarvoZezuzoz/Models/Goal/GoalLayout.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <QWidget>

class AppearanceSetting;
class AppState;
class ChromeButton;
class ClientFollow;
class QHBoxLayout;
class ShellCommands;

class ZezuzozTopBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 56;

    ZezuzozTopBar(ShellCommands& commands, AppearanceSetting& appearance, QWidget* parent = nullptr);
    ~ZezuzozTopBar() override;

    bool showShare() const { return m_showShare; }
    // Rebuilds now what changed since the last rebuild.
    void flush();

private:
    void rebuild();
    QWidget* leadingContent();
    QWidget* pageTitle();
    QWidget* layoutPicker();
    QWidget* focusBreadcrumb(const std::string& id);
    QWidget* composeBreadcrumb();
    ChromeButton* leaveButton(const char* name, Symbol symbol, double symbolSize, const QString& label);
    void toggleShare();
    // The stop-the-line popover follows the app state's flag.
    void syncStopLinePopover();
    void refreshButtons();
    void refreshNewTask();

    ShellCommands& m_commands;
    AppState& m_state;
    ClientFollow* m_refresh;
    QHBoxLayout* m_row;
    QWidget* m_leading = nullptr;
    ChromeButton* m_search;
    ChromeButton* m_share;
    ChromeButton* m_taskPanel;
    ChromeButton* m_stopLine;
    ChromeButton* m_newTask;
    QWidget* m_sharePopover = nullptr;
    QWidget* m_stopLinePopover = nullptr;
    bool m_showShare = false;
};
