#pragma once

// The Session tab of a task with a worker: the worker's live session in one framed panel. A header
// names the worker, its agent, its machine and what the agent does now; the body is the session's
// terminal or its chat, by the app-wide view choice; a footer says whether the terminal is attached.
// It reaches the session through the worker record alone and holds the session's event stream only
// while the chat shows, giving back only the hold it took.

#include <TarvoZezuzoz/Live/SessionEventHold.h>
#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Sessions/TerminalLink.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class AgentAvatar;
class AgentIcon;
class AppState;
class LiveSessionDot;
class LiveTerminal;
class NativeSessionView;
class NativeTerminalToggle;
class QVBoxLayout;
class ThemedLabel;

class TaskLiveTerminal final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 12;
    static constexpr int liveLogWidth = 360;

    // `worker` is the task's worker when the tab was opened; when the task's worker moves to another
    // session the panel starts over for that one.
    TaskLiveTerminal(AppState& state, std::string taskID, ZezuzozTask::Worker worker, QWidget* parent = nullptr);
    ~TaskLiveTerminal() override;

    const ZezuzozTask::Worker& worker() const { return m_worker; }
    SessionViewMode mode() const { return m_mode; }
    void setMode(SessionViewMode mode);
    const TerminalLink::State& link() const { return m_link; }
    // Whether this panel holds the session's event stream now.
    bool holdsEvents() const { return m_eventHold.held(); }
    LiveTerminal* terminal() const { return m_terminal; }
    NativeSessionView* chat() const { return m_chat; }

    // Shown only while the task id names a task; asked to show for an unknown one, it shows once
    // the task arrives.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeBody();
    QWidget* makeNotice();
    QWidget* makeFooter();

    void scheduleRefresh();
    void refresh();
    void refreshHeader();
    void refreshBody();
    void refreshLink();
    // The name of the session's machine while the factory reports it offline.
    std::optional<std::string> offlineMachine() const;
    void followWorker();
    void showTerminal();
    void showChat();
    void setLink(const TerminalLink::State& state);
    void holdEvents(bool hold);

    AppState& m_state;
    std::string m_taskID;
    ZezuzozTask::Worker m_worker;
    SessionViewMode m_mode;
    TerminalLink::State m_link = TerminalLink::State::connecting();
    SessionEventHold m_eventHold;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    bool m_hiddenForNoTask = false;

    AgentAvatar* m_avatar = nullptr;
    ThemedLabel* m_name = nullptr;
    AgentIcon* m_agentIcon = nullptr;
    ThemedLabel* m_machineLine = nullptr;
    QWidget* m_activity = nullptr;
    LiveSessionDot* m_activityDot = nullptr;
    ThemedLabel* m_activityText = nullptr;
    ThemedLabel* m_liveLog = nullptr;
    NativeTerminalToggle* m_toggle = nullptr;

    QVBoxLayout* m_sessionSlot = nullptr;
    LiveTerminal* m_terminal = nullptr;
    NativeSessionView* m_chat = nullptr;
    QWidget* m_notice = nullptr;
    ThemedLabel* m_noticeText = nullptr;

    ThemedLabel* m_idLine = nullptr;
    ThemedLabel* m_status = nullptr;
    QWidget* m_frame = nullptr;
};
