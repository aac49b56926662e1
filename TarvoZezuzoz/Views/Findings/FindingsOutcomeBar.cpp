#include "FindingsOutcomeBar.h"

#include <TarvoZezuzoz/Models/Findings/FindingsRules.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QPainter>
#include <QPainterPath>

#include <vector>

FindingsOutcomeBar::FindingsOutcomeBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FindingsOutcomeBar::setOutcomes(const Wire::StatsFindingOutcomes& outcomes)
{
    m_outcomes = outcomes;
    update();
}

void FindingsOutcomeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), 4, 4);
    painter.setClipPath(capsule);
    const std::vector<double> widths = FindingsRules::segmentWidths(m_outcomes, width());
    std::size_t segment = 0;
    double x = 0;
    for (const FindingsRules::OutcomePart& part : FindingsRules::outcomeParts(m_outcomes)) {
        if (part.count == 0)
            continue;
        painter.fillRect(QRectF(x, 0, widths[segment], height()), ReviewParts::tone(part.tone).in(*this));
        x += widths[segment++] + 2;
    }
}
