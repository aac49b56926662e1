#include "FindingsCell.h"

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QPainter>
#include <QPainterPath>

FindingsCell::FindingsCell(ThemeColor base, QWidget* parent) : QAbstractButton(parent), m_base(base)
{
    setMinimumHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FindingsCell::bind(std::uint32_t count, double opacity, bool selected)
{
    setText(count > 0 ? QString::number(count) : QStringLiteral("\u2013"));
    setCursor(count > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFont(Theme::monospacedFont(13, count > 0 ? QFont::DemiBold : QFont::Normal));
    m_count = count;
    m_opacity = opacity;
    m_selected = selected;
    update();
}

void FindingsCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 7, 7);
    painter.fillPath(shape, m_count > 0 ? ReviewParts::faded(m_base, m_opacity).in(*this) : Theme::fillSubtle.in(*this));
    if (m_selected) {
        painter.setPen(QPen(Theme::text.in(*this), 1.5));
        painter.drawPath(shape);
    }
    painter.setPen((m_count > 0 ? Theme::text : Theme::textFaint).in(*this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
