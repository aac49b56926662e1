#pragma once

// One weekday of a quiet window: its letter in a small circle, filled with the accent colour while
// the day is chosen, so chosen and unchosen days tell apart at a glance.

#include <QToolButton>

class QuietDayChip final : public QToolButton {
public:
    QuietDayChip(const QString& letter, bool chosen, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
