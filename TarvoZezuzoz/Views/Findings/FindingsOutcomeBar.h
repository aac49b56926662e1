#pragma once

// The outcome bar: a segment per outcome with findings, as wide as its share, 2 apart, clipped to a
// capsule.

#include <TarvoKit/Wire/Statistics.h>

#include <QWidget>

class FindingsOutcomeBar final : public QWidget {
public:
    explicit FindingsOutcomeBar(QWidget* parent);
    void setOutcomes(const Wire::StatsFindingOutcomes& outcomes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Wire::StatsFindingOutcomes m_outcomes;
};
