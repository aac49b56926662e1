#include "SidebarSlotPips.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

SidebarSlotPips::SidebarSlotPips(int slotCount, int busy, QWidget* parent)
    : QWidget(parent), m_slotCount(std::max(slotCount, 0)), m_busy(std::clamp(busy, 0, std::max(slotCount, 0)))
{
    setObjectName(QStringLiteral("pips"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SidebarSlotPips::sizeHint() const
{
    const double width = m_slotCount > 0 ? m_slotCount * pipSize + (m_slotCount - 1) * gap : 0;
    return {int(std::ceil(width)), int(std::ceil(pipSize))};
}

void SidebarSlotPips::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - pipSize) / 2;
    for (int pip = 0; pip < m_slotCount; ++pip) {
        const QRectF box(pip * (pipSize + gap), top, pipSize, pipSize);
        if (pip < m_busy) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::State::building.in(*this));
            painter.drawEllipse(box);
        } else {
            painter.setPen(QPen(Theme::textFaint.in(*this), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}
