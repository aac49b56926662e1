#pragma once

// The rounded, filled well that a row of segment buttons sits in (the layout picker, the goal's
// task filter).

#include <QWidget>

class SegmentWell final : public QWidget {
public:
    explicit SegmentWell(double radius, QWidget* parent = nullptr) : QWidget(parent), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
};
