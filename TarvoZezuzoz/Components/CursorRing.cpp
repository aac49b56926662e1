#include <TarvoZezuzoz/Components/CursorRing.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPen>

void CursorRing::paint(QPainter& painter, const QRectF& row, Scheme scheme) const
{
    constexpr double halfLine = lineWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::accent.in(scheme), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline(row).adjusted(halfLine, halfLine, -halfLine, -halfLine), cornerRadius, cornerRadius);
    painter.restore();
}
