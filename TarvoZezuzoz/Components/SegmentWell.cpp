#include <TarvoZezuzoz/Components/SegmentWell.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

void SegmentWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill.in(*this));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
