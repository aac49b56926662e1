#pragma once

// One live agent session on one machine, filling the page: a toolbar (back, which agent runs where
// and what it does, the chat or terminal toggle, copying a command that attaches from a shell on the
// machine, sharing, a two-step Kill), the session as its terminal or as a chat, and a status bar
// that says how the screen is attached. It holds the session's event stream while the chat shows
// and lets go of it when the chat is left or the screen goes. An ended session dims under a banner
// that says how it ended.

#include <TarvoZezuzoz/Live/SessionEventHold.h>
#include <TarvoZezuzoz/Live/EndRecord.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>
#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Sessions/TerminalLink.h>

#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Sessions.h>

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>
#include <string>

class AgentIcon;
class AppState;
class LiveSessionBand;
class LiveSessionControl;
class LiveSessionDot;
class LiveTerminal;
class NativeSessionView;
class NativeTerminalToggle;
class SessionSharePopover;
class QVBoxLayout;
class SymbolView;
class ThemedLabel;

class LiveSessionScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto backHelp = "Back to machines";
    static constexpr auto killHelp = "End this session";
    static constexpr auto shareHelpNone = "Let teammates watch or type into this session";
    // How long "Kill it?" waits for the second tap, and the copied checkmark stays.
    static constexpr std::chrono::seconds killConfirmation{3};
    static constexpr std::chrono::milliseconds copiedMark{1500};
    static constexpr double endedOpacity = 0.55;

    LiveSessionScreen(AppState& state, std::string machineID, std::string sessionID, QWidget* parent = nullptr);
    ~LiveSessionScreen() override;

    SessionViewMode mode() const { return m_mode; }
    void setMode(SessionViewMode mode);
    const TerminalLink::State& link() const { return m_link; }
    bool confirmingKill() const { return m_confirmKill; }
    bool copied() const { return m_copied; }
    bool sharing() const { return m_sharing; }
    // The session view shown now: the terminal or the chat.
    LiveTerminal* terminal() const { return m_terminal; }
    NativeSessionView* chat() const { return m_chat; }
    // The opacity the session view is drawn at.
    double sessionOpacity() const;

signals:
    void back();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makeTitleBlock();
    QWidget* makeMainArea();
    QWidget* makeBanner();
    QWidget* makeNotice();
    QWidget* makeStatusBar();

    const Wire::Machine* machine() const;
    const Wire::LiveSession* current() const;
    const Wire::LiveSession* shownSession() const;
    const EndRecord* ended() const;
    std::optional<std::string> factoryHost() const;
    bool readOnlyIn(SessionViewMode mode) const;

    void scheduleRefresh();
    void refresh();
    void refreshTitle();
    void refreshControls();
    void refreshSessionView();
    void refreshOverlay();
    void refreshStatusBar();
    void showTerminal();
    void showChat();
    void setLink(const TerminalLink::State& state);
    void holdEvents(bool hold);

    void copyAttachCommand();
    void kill();
    void setSharing(bool sharing);

    AppState& m_state;
    std::string m_machineID;
    std::string m_sessionID;

    TerminalLink::State m_link = TerminalLink::State::connecting();
    bool m_confirmKill = false;
    bool m_copied = false;
    bool m_sharing = false;
    SessionViewMode m_mode;
    std::optional<Wire::LiveSession> m_lastSeen;
    SessionEventHold m_eventHold;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};

    AgentIcon* m_agentIcon = nullptr;
    ThemedLabel* m_title = nullptr;
    QWidget* m_pill = nullptr;
    LiveSessionDot* m_pillDot = nullptr;
    ThemedLabel* m_pillText = nullptr;
    ThemedLabel* m_machineLine = nullptr;
    ThemedLabel* m_waiting = nullptr;
    NativeTerminalToggle* m_toggle = nullptr;
    LiveSessionControl* m_copy = nullptr;
    LiveSessionControl* m_share = nullptr;
    LiveSessionControl* m_kill = nullptr;
    QPointer<SessionSharePopover> m_sharePopover;

    QWidget* m_sessionHost = nullptr;
    QVBoxLayout* m_sessionSlot = nullptr;
    LiveSessionBand* m_dim = nullptr;
    LiveTerminal* m_terminal = nullptr;
    NativeSessionView* m_chat = nullptr;
    bool m_chatReadOnly = false;
    std::optional<std::string> m_chatAgent;
    QWidget* m_banner = nullptr;
    SymbolView* m_bannerIcon = nullptr;
    LiveSessionDot* m_bannerDisc = nullptr;
    ThemedLabel* m_bannerTitle = nullptr;
    ThemedLabel* m_bannerDetail = nullptr;
    QWidget* m_notice = nullptr;
    ThemedLabel* m_noticeText = nullptr;

    ThemedLabel* m_shareLine = nullptr;
    LiveSessionDot* m_linkDot = nullptr;
    ThemedLabel* m_linkText = nullptr;
};
