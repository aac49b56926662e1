#pragma once

// One machine of the local machines model as a card: its header (kind, name, status, owner, slot
// pips, pause menu and settings button), a line per slot, the guards that keep it from taking work
// with its load and usage meters, and the sharing controls. The owner's controls change the machine
// at once through the app state; anyone else reads one line on who can change it. It reads the
// machine on every change it follows and hides itself while no machine has its id.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <string>
#include <vector>

class AppState;
class QGraphicsOpacityEffect;
class QVBoxLayout;
class SlotRow;

class MachineCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 18;
    static constexpr int sectionSpacing = 14;
    static constexpr double cornerRadius = 14;
    static constexpr double asleepOpacity = 0.75;
    static constexpr double offlineBorderOpacity = 0.4;

    MachineCard(AppState& state, std::string machineID, QWidget* parent = nullptr);

    const std::string& machineID() const { return m_machineID; }
    // Reads the machine again now rather than on the event loop's next pass.
    void refresh();
    // The card's opacity as drawn: faded while the machine is asleep.
    double shownOpacity() const;
    const std::vector<SlotRow*>& slotRows() const { return m_slotRows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild(const Machine& machine);
    void rebuildSlots(const Machine& machine);
    QWidget* buildHeader(const Machine& machine, bool mine);
    QWidget* buildGuards(const Machine& machine, bool mine);
    QWidget* buildControls(const Machine& machine, bool mine);
    QWidget* buildSharingRow(const Machine& machine);
    QWidget* buildStepper(const Machine& machine);
    QWidget* buildLendRow(const Machine& machine);
    QWidget* buildPausedBanner(const Machine& machine, bool mine);

    AppState& m_state;
    std::string m_machineID;
    // What the card last showed, so that an unchanged machine builds nothing.
    std::optional<Machine> m_shown;
    std::optional<std::string> m_shownLimitHit;
    bool m_offline = false;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_header = nullptr;
    QVBoxLayout* m_slots = nullptr;
    std::vector<SlotRow*> m_slotRows;
    QWidget* m_guards = nullptr;
    QWidget* m_controls = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    CoalescedCall m_refresh;
};
