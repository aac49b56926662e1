#pragma once

// One slot of a local machine as a line of its card: "Team" or "Personal", then the session in the
// slot (its agent, task, owner and state) or why the slot is idle. A click on an occupied line
// opens the session's task on its Session tab; review sessions and idle slots open nothing. It
// reads the machine and the task on every change it follows and hides itself while no machine has
// its id or the machine has no such slot.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QAbstractButton>

#include <optional>
#include <string>

class AppState;
class QHBoxLayout;

class SlotRow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int rowHeight = 38;
    static constexpr int sideInset = 10;
    static constexpr int spacing = 10;
    static constexpr int labelWidth = 56;
    static constexpr double cornerRadius = 8;

    SlotRow(AppState& state, std::string machineID, int slot, QWidget* parent = nullptr);

    const std::string& machineID() const { return m_machineID; }
    int slot() const { return m_slot; }
    // The session shown, as of the last refresh.
    const std::optional<Session>& occupant() const { return m_occupant; }
    // Reads the machine and the task again now rather than on the event loop's next pass.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild(const Machine& machine);
    void addOccupied(const Machine& machine, const Session& session);
    void openOccupant();

    AppState& m_state;
    std::string m_machineID;
    int m_slot;
    std::optional<Session> m_occupant;
    // What the line shows, so that an unchanged line is not built again.
    std::string m_shownKey;
    QHBoxLayout* m_row = nullptr;
    CoalescedCall m_refresh;
};
