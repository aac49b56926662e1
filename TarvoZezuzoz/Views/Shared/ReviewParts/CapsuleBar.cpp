#include <TarvoZezuzoz/Views/Shared/ReviewParts/CapsuleBar.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ReviewParts {

CapsuleBar::CapsuleBar(double share, ThemeColor color, std::optional<ThemeColor> track, int height, double minimumWidth, QWidget* parent)
    : QWidget(parent), m_share(share), m_color(color), m_track(track), m_minimumWidth(minimumWidth)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CapsuleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = height() / 2.0;
    if (m_track) {
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(track, m_track->in(*this));
    }
    QPainterPath filled;
    filled.addRoundedRect(QRectF(0, 0, std::max(m_minimumWidth, std::min(m_share, 1.0) * width()), height()), radius, radius);
    painter.fillPath(filled, m_color.in(*this));
}

} // namespace ReviewParts
