#include "SlotPips.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace LocalPipFace {

ThemeColor fillColor(SlotRowRules::Pip::Fill fill)
{
    using Fill = SlotRowRules::Pip::Fill;
    switch (fill) {
    case Fill::cancelled: return Theme::State::cancelled;
    case Fill::accent: return Theme::accent;
    case Fill::fill: return Theme::fill;
    case Fill::textMuted: return Theme::textMuted;
    }
    return Theme::fill;
}

} // namespace LocalPipFace

SlotPips::SlotPips(const Machine& machine, double size, bool teamOnly, QWidget* parent)
    : QWidget(parent), m_size(size), m_teamOnly(teamOnly)
{
    setObjectName(QStringLiteral("slotPips"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMachine(machine);
}

void SlotPips::setMachine(const Machine& machine)
{
    auto pips = m_teamOnly ? SlotRowRules::teamPips(machine) : SlotRowRules::allPips(machine);
    if (pips == m_pips)
        return;
    const bool resized = pips.size() != m_pips.size();
    m_pips = std::move(pips);
    if (resized)
        updateGeometry();
    update();
}

QSize SlotPips::sizeHint() const
{
    const auto count = double(m_pips.size());
    const double width = count > 0 ? count * m_size + (count - 1) * m_size * spacingFactor : 0;
    return {int(std::ceil(width)), int(std::ceil(m_size))};
}

void SlotPips::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - m_size) / 2;
    const double corner = m_size * cornerFactor;
    double left = 0;
    for (const SlotRowRules::Pip& pip : m_pips) {
        const QRectF box(left, top, m_size, m_size);
        QPainterPath shape;
        shape.addRoundedRect(box, corner, corner);
        painter.fillPath(shape, LocalPipFace::fillColor(pip.fill).in(*this));
        if (pip.accentBorder) {
            QColor border = Theme::accent.in(*this);
            border.setAlphaF(border.alphaF() * 0.5f);
            QPainterPath inside;
            inside.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), corner - 0.5, corner - 0.5);
            painter.strokePath(inside, QPen(border, 1));
        }
        left += m_size * (1 + spacingFactor);
    }
}
