#include <TarvoZezuzoz/Components/Spinner.h>

#include <TarvoZezuzoz/Components/TurnAnimation.h>
#include <TarvoZezuzoz/Platform/RasterBands.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

Spinner::Spinner(double size, QWidget* parent)
    : QWidget(parent), m_size(size), m_turn(new ShownTurn(*this, true))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool Spinner::isSpinning() const
{
    return m_turn->isTurning();
}

QSize Spinner::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPointF(0, 0), m_size, m_turn->angle(), Theme::textMuted.in(*this));
}

void Spinner::paint(QPainter& painter, QPointF origin, double size, double degrees, const QColor& color)
{
    const double line = qMax(1.5, size / 8);
    const QRectF circle(origin.x() + line / 2, origin.y() + line / 2, size - line, size - line);
    QColor track = color;
    track.setAlphaF(0.25f);
    // It turns a frame at a time while a page waits: drawn whole, each frame's ring woke Qt's pool.
    RasterBands::draw(
        painter, QRectF(origin, QSizeF(size, size)).toAlignedRect(),
        [&](QPainter& onBand) {
            onBand.setRenderHint(QPainter::Antialiasing);
            onBand.setPen(QPen(track, line));
            onBand.setBrush(Qt::NoBrush);
            onBand.drawEllipse(circle);
            QPen arc(color, line);
            arc.setCapStyle(Qt::RoundCap);
            onBand.setPen(arc);
            onBand.drawArc(circle, qRound((90 - degrees) * 16), -100 * 16);
        },
        RasterBands::shapeDeviceLines);
}
