#pragma once

// The parts of a live machine's card that follow the machine's own reports: its health meters, its
// agent command lines with their sign-in, its live sessions, and the header's menu that starts a new
// session. Each reads the machine afresh from the client whenever the factory reports it again
// (changes in one turn of the event loop coalesce into one refresh) and hides itself while there is
// nothing of it to show: the meters and agents need the machine online with a health reading, the
// new-session menu an online machine the signed-in member owns, and every part a machine of that id.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Wire/Machines.h>

#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

class AgentLoginPanel;
class AppState;
class ZezuzozRecords;
class LiveSessionRow;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class ThemedLabel;

// What the card's parts share: the machine they show and one coalesced refresh.
class MachineCardSection : public QWidget {
    Q_OBJECT

public:
    const std::string& machineID() const { return m_machineID; }

protected:
    MachineCardSection(AppState& state, std::string machineID, QWidget* parent);

    // The machine as the factory reports it now; none when no machine has the id.
    const Wire::Machine* machine() const;
    ZezuzozRecords& factory() const;
    AppState& state() const { return m_state; }
    // Refreshes once on the next turn of the event loop, however often it is asked before.
    void scheduleRefresh();
    virtual void refresh() = 0;

private:
    AppState& m_state;
    std::string m_machineID;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};

// One row of meters, sharing the row's width equally: CPU, memory, disk and, when the machine has
// one, its battery.
class MachineMeters final : public MachineCardSection {
    Q_OBJECT

public:
    MachineMeters(AppState& state, std::string machineID, QWidget* parent = nullptr);

    int meterCount() const;

private:
    void refresh() override;

    QHBoxLayout* m_row = nullptr;
};

// A pill per agent command line the machine reports, with a "Sign in" for an agent the owner may
// sign in from here, and below them the owner's sign-in panels.
class MachineAgents final : public MachineCardSection {
    Q_OBJECT

public:
    MachineAgents(AppState& state, std::string machineID, QWidget* parent = nullptr);

    // The panels shown now, by agent.
    const std::map<std::string, QPointer<AgentLoginPanel>>& panels() const { return m_panels; }

private:
    void refresh() override;
    void rebuildPills(const Wire::Machine& machine);
    void placePanels(const Wire::Machine& machine);
    void dropPanels();
    QWidget* makePill(const Wire::Machine& machine, const Wire::AgentInstall& agent);

    QWidget* m_pills = nullptr;
    QVBoxLayout* m_column = nullptr;
    std::map<std::string, QPointer<AgentLoginPanel>> m_panels;
};

// The machine's live sessions, a row each in the order the machine lists them, or one line saying
// there are none.
class MachineSessions final : public MachineCardSection {
    Q_OBJECT

public:
    MachineSessions(AppState& state, std::string machineID, QWidget* parent = nullptr);

    // The session ids shown, in order.
    std::vector<std::string> shownSessions() const;

private:
    void refresh() override;

    QVBoxLayout* m_column = nullptr;
    ThemedLabel* m_empty = nullptr;
    QWidget* m_emptyBox = nullptr;
    std::vector<QPointer<LiveSessionRow>> m_rows;
};

// The card header's "Session" menu: a plain shell first, then each agent the machine reports. A
// choice asks the machine for a new session of that agent in the home folder.
class MachineNewSessionMenu final : public MachineCardSection {
    Q_OBJECT

public:
    MachineNewSessionMenu(AppState& state, std::string machineID, QWidget* parent = nullptr);

    // The agents offered now, in order.
    std::vector<std::string> offeredAgents() const;
    void choose(const std::string& agent);

signals:
    // After the request for a new session of `agent` went to the factory.
    void sessionRequested(const QString& agent);

private:
    void refresh() override;

    QWidget* m_button = nullptr;
};
