#pragma once

// A machine's slots as a row of small pips, the busy ones filled.

#include <QWidget>

class SidebarSlotPips final : public QWidget {
    Q_OBJECT

public:
    static constexpr double pipSize = 6;
    static constexpr double gap = 2;

    SidebarSlotPips(int slotCount, int busy, QWidget* parent = nullptr);

    int slotCount() const { return m_slotCount; }
    int busy() const { return m_busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_slotCount;
    int m_busy;
};
