#pragma once

// One live session of a machine's card: which agent runs, on which task or folder, what it does now,
// how long ago it started, whether it is shared with the signed-in member and whether they may open
// it. A click anywhere but the task chip opens a session the member may open; its owner or an admin
// also gets the control that shares it with teammates. It reads the machine and session afresh from
// the client each time the factory reports them, and hides itself while the session is not there.

#include <TarvoZezuzoz/Models/Machines/LiveSessionRowRules.h>
#include <TarvoZezuzoz/Views/Machines/MachineCardSections.h>

#include <TarvoKit/Wire/Sessions.h>

#include <QPointer>

#include <string>

class AgentIcon;
class EqualDigitsLabel;
class LiveSessionControl;
class SessionSharePopover;
class SessionStatusDot;
class ShownAges;
class StartElidedText;
class SymbolView;
class MachineFill;

class LiveSessionRow final : public MachineCardSection {
    Q_OBJECT

public:
    LiveSessionRow(AppState& state, std::string machineID, std::string sessionID, QWidget* parent = nullptr);
    ~LiveSessionRow() override;

    // The row's title and detail line for a session and its task, if the task is known.
    static LiveSessionRowRules::Headline headline(const ZezuzozTask* task, const Wire::LiveSession& live);

    const std::string& sessionID() const { return m_sessionID; }
    bool isOpenable() const { return m_openable; }
    bool isHovering() const { return m_hovering; }
    // Opens the session on the machines screen when the member may open it.
    void open();
    // Shows who may open the session, for its owner or an admin.
    void openSharing();
    SessionSharePopover* sharePopover() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh() override;
    const Wire::LiveSession* live(const Wire::Machine& machine) const;
    const ZezuzozTask* task(const Wire::LiveSession& live) const;
    void buildLayout();
    void showTitleLine(const Wire::LiveSession& live, const ZezuzozTask* task, const LiveSessionRowRules::Headline& lines);
    void showDetailLine(const Wire::LiveSession& live, bool hasTitle, const LiveSessionRowRules::Headline& lines);
    void showShare(const std::optional<Wire::SessionShare>& sharedWithMe, bool canShare, const Wire::LiveSession& live);
    void setHovering(bool hovering);

    std::string m_sessionID;
    bool m_openable = false;
    bool m_hovering = false;

    SessionStatusDot* m_dot = nullptr;
    MachineFill* m_chip = nullptr;
    ThemedLabel* m_chipText = nullptr;
    ThemedLabel* m_title = nullptr;
    AgentIcon* m_titleIcon = nullptr;
    ThemedLabel* m_agentTitle = nullptr;
    StartElidedText* m_folder = nullptr;
    MachineFill* m_badge = nullptr;
    ThemedLabel* m_badgeText = nullptr;
    AgentIcon* m_detailIcon = nullptr;
    ThemedLabel* m_detailAgent = nullptr;
    ThemedLabel* m_detailDot = nullptr;
    ThemedLabel* m_detail = nullptr;
    EqualDigitsLabel* m_age = nullptr;
    ShownAges* m_ages = nullptr;
    LiveSessionControl* m_share = nullptr;
    SymbolView* m_end = nullptr;
    QPointer<QObject> m_taskHover;
    QPointer<SessionSharePopover> m_sharePopover;
};
