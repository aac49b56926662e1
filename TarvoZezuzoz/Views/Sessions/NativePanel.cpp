#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <QPainter>
#include <QPainterPath>

NativePanel::NativePanel(NativeSurface surface, QWidget* parent) : QWidget(parent), m_surface(surface)
{
}

void NativePanel::setSurface(NativeSurface surface)
{
    m_surface = surface;
    update();
}

QColor NativePanel::faded(ThemeColor color, const QWidget& widget, double opacity)
{
    QColor resolved = color.in(widget);
    resolved.setAlphaF(float(resolved.alphaF() * opacity));
    return resolved;
}

void NativePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, m_surface.radius, m_surface.radius);
    painter.fillPath(shape, faded(m_surface.fill, *this, m_surface.fillOpacity));
    if (m_surface.border) {
        painter.setPen(QPen(faded(*m_surface.border, *this, m_surface.borderOpacity), 1));
        painter.drawPath(shape);
    }
}
