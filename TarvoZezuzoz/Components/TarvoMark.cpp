#include <TarvoZezuzoz/Components/TarvoMark.h>

#include <TarvoZezuzoz/Platform/TarvoIcon.h>

#include <QPainter>
#include <QPainterPath>

TarvoMark::TarvoMark(int side, QWidget* parent) : QWidget(parent), m_side(side)
{
    setFixedSize(side, side);
}

QImage TarvoMark::image(int side, double devicePixelRatio)
{
    const int pixels = qMax(1, qRound(side * devicePixelRatio));
    const int margin = TarvoIcon::inset;
    const QImage square = TarvoIcon::dockImage().copy(margin, margin, TarvoIcon::side - 2 * margin, TarvoIcon::side - 2 * margin);
    QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds(0, 0, pixels, pixels);
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRatio * pixels, cornerRatio * pixels);
    painter.setClipPath(shape);
    painter.drawImage(bounds, square.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.setClipping(false);
    const double line = qMax(1.0, devicePixelRatio);
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.08 * 255)), line));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = bounds.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawRoundedRect(ring, cornerRatio * ring.width(), cornerRatio * ring.height());
    painter.end();
    canvas.setDevicePixelRatio(devicePixelRatio);
    return canvas;
}

QSize TarvoMark::sizeHint() const
{
    return {m_side, m_side};
}

void TarvoMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image(m_side, devicePixelRatioF()));
}
