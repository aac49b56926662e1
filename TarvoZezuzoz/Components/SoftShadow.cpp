#include <TarvoZezuzoz/Components/SoftShadow.h>

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <algorithm>

// Layered rounded rectangles, each a little wider and fainter than the one inside it, add up to the
// soft edge a blur would give.
void SoftShadow::paint(QPainter& painter, const QRectF& card, double radius) const
{
    constexpr int layers = 12;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int layer = layers; layer >= 1; --layer) {
        const double grow = blur * layer / layers - blur / 2;
        const double fade = 1.0 - double(layer) / (layers + 1);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(opacity * fade * fade / layers * 3)));
        const QRectF shape = card.translated(0, drop).adjusted(-grow, -grow, grow, grow);
        const double corner = std::max(0.0, radius + grow);
        painter.drawRoundedRect(shape, corner, corner);
    }
    painter.restore();
}
