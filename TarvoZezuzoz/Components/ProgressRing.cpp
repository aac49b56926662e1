#include <TarvoZezuzoz/Components/ProgressRing.h>

#include <QPainter>

ProgressRing::ProgressRing(double progress, ThemeColor color, double size, QWidget* parent)
    : QWidget(parent), m_progress(progress), m_color(color), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProgressRing::setColor(ThemeColor color)
{
    m_color = color;
    update();
}

void ProgressRing::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

QSize ProgressRing::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

int ProgressRing::arcSpan(double progress)
{
    return -qRound(progress * 360 * 16);
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = lineWidth / 2;
    const QRectF circle(inset, inset, m_size - lineWidth, m_size - lineWidth);
    QColor track = m_color.in(*this);
    track.setAlphaF(track.alphaF() * float(trackOpacity));
    painter.setPen(QPen(track, lineWidth));
    painter.drawEllipse(circle);
    if (arcSpan(m_progress) == 0)
        return;
    QPen arc(m_color.in(*this), lineWidth);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt's angles start at three o'clock and run anticlockwise: start at twelve, run clockwise.
    painter.drawArc(circle, 90 * 16, arcSpan(m_progress));
}
