#include <TarvoZezuzoz/Components/Spinner.h>

#include <TarvoZezuzoz/Components/TurnAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QVariantAnimation>

Spinner::Spinner(double size, QWidget* parent)
    : QWidget(parent), m_size(size), m_turn(makeTurnAnimation(this, [this](double degrees) {
          m_angle = degrees;
          update();
      }))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool Spinner::isSpinning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

QSize Spinner::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

// It turns only while it can be seen.
void Spinner::showEvent(QShowEvent*)
{
    m_turn->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_turn->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = qMax(1.5, m_size / 8);
    const QRectF circle(line / 2, line / 2, m_size - line, m_size - line);
    QColor track = Theme::textMuted.in(*this);
    track.setAlphaF(0.25f);
    painter.setPen(QPen(track, line));
    painter.drawEllipse(circle);
    QPen arc(Theme::textMuted.in(*this), line);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    painter.drawArc(circle, qRound((90 - m_angle) * 16), -100 * 16);
}
