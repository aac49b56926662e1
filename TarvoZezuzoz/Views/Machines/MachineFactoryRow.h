#pragma once

// A machine card's factory row: one pip per factory slot, filled while a task's session runs in it
// and outlined when it is set aside for teammates' work, the slots line, and the pause when factory
// work on the machine is paused.

#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>

#include <QWidget>

#include <string>

class AppState;
class QLabel;
class SymbolView;
class ThemedLabel;

class MachineSlotPips final : public QWidget {
    Q_OBJECT

public:
    static constexpr int pipWidth = 14;
    static constexpr int pipHeight = 8;
    static constexpr int pipSpacing = 3;

    explicit MachineSlotPips(QWidget* parent = nullptr);

    void setSlots(const MachineCardRules::FactorySlots& drawn);
    const std::vector<MachineCardRules::SlotPip>& pips() const { return m_pips; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<MachineCardRules::SlotPip> m_pips;
};

class MachineFactoryRow final : public QWidget {
    Q_OBJECT

public:
    MachineFactoryRow(AppState& state, std::string machineID, QWidget* parent = nullptr);

    const std::string& machineID() const { return m_machineID; }
    // Reads the machine and the tasks again now rather than on the event loop's next pass.
    void refresh();

private:
    AppState& m_state;
    std::string m_machineID;
    MachineSlotPips* m_pips;
    ThemedLabel* m_undrawn;
    ThemedLabel* m_slots;
    QWidget* m_pause;
    ThemedLabel* m_pauseText;
};
