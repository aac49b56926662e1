#pragma once

// Faint placeholder rows in the sidebar's goals section while a factory's first snapshot is on its
// way: a dot and a bar per row, one row per width. It does not move.

#include <QWidget>

#include <vector>

class GoalsSkeleton final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowSpacing = 10;
    static constexpr int dotSize = 8;
    static constexpr int barHeight = 9;
    static constexpr int itemSpacing = 8;

    explicit GoalsSkeleton(std::vector<int> widths, QWidget* parent = nullptr);

    const std::vector<int>& widths() const { return m_widths; }
    // The bar of row `index`, in the widget's coordinates.
    QRect barRect(std::size_t index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> m_widths;
};
