#pragma once

// One line telling where a machine's runner stands against the newest release the factory offers:
// current (the row is empty), checking or installing, behind, freshly updated, up to date, or failed.
// A member who manages the machine may start or retry the update from it, and, on this computer, read
// the runner's log. The change list opens through `whatsNewRequested`: the caller presents it. The row
// keeps nothing: each refresh reads the machine, the release feed and this computer's enrolment
// afresh, and it hides itself while no machine has its id.

#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QAbstractButton;
class QHBoxLayout;

class RunnerUpdateRow final : public QWidget {
    Q_OBJECT

public:
    using Phase = ZezuzozMachines::RunnerUpdatePhase;

    RunnerUpdateRow(AppState& state, std::string machineID, QWidget* parent = nullptr);

    const std::string& machineID() const { return m_machineID; }
    // The phase shown; none while the client is gone or no machine has the id.
    const std::optional<Phase>& phase() const { return m_phase; }

    // Whether the update buttons are offered. By default the machine's owner and admins get them;
    // a caller with its own rule (or none, as a settings pane that only reports) sets it.
    void setCanUpdate(std::optional<bool> canUpdate);

    // The runner's log on this computer: its service's journal, shown in a window of its own.
    static void showLog(QWidget* parent);

signals:
    // The person asked for the runner's change list.
    void whatsNewRequested();

private:
    void scheduleRefresh();
    void refresh();
    void build(const Wire::Machine& machine);
    void addMark(Symbol symbol, ThemeColor color);
    void addText(const QString& text);
    void addProgress(const QString& text);
    void addChangeListLink(const QString& title);
    QAbstractButton* addButton(const QString& title, const QString& name);
    // "Update" when the runner is behind, "Retry" after a failure: both send the update.
    QAbstractButton* addUpdateButton(const Wire::Machine& machine, const QString& latest);
    void addFailure(const Wire::Machine& machine, const Phase& phase);
    void updateRunner();
    bool canUpdate(const Wire::Machine& machine) const;
    void clear();

    // Everything the line's parts are made from.
    struct Shown {
        Phase phase;
        bool canUpdate = false;
        bool online = false;
        std::string name;
        bool hasReleases = false;
        bool thisComputer = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shownOf(const Wire::Machine& machine) const;

    AppState& m_state;
    std::string m_machineID;
    std::optional<bool> m_canUpdate;
    std::optional<Phase> m_phase;
    std::optional<Shown> m_shown;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    QHBoxLayout* m_line;
};
