#pragma once

// A local machine's slots as a row of small rounded squares, the busy ones filled: every slot, or
// only the slots open to teammates' work. It draws what it is given and reads nothing else.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Machines/SlotRowRules.h>

#include <QWidget>

#include <vector>

class SlotPips final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerFactor = 0.3;
    static constexpr double spacingFactor = 0.4;

    // `size` is the side of one pip.
    SlotPips(const Machine& machine, double size, bool teamOnly, QWidget* parent = nullptr);

    void setMachine(const Machine& machine);
    const std::vector<SlotRowRules::Pip>& pips() const { return m_pips; }
    double pipSize() const { return m_size; }
    bool teamOnly() const { return m_teamOnly; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    bool m_teamOnly;
    std::vector<SlotRowRules::Pip> m_pips;
};
