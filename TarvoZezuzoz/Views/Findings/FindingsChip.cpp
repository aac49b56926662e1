#include "FindingsChip.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

using namespace SymbolLiterals;

FindingsChip::FindingsChip(const QString& label, Look look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look))
{
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setText(label);
    restyle();
}

void FindingsChip::setLook(const QString& label, Look look)
{
    if (look == m_look && label == text())
        return;
    m_look = std::move(look);
    setText(label);
    restyle();
}

void FindingsChip::setActive(bool active)
{
    Look look = m_look;
    look.active = active;
    setLook(text(), std::move(look));
}

QSize FindingsChip::sizeHint() const
{
    return {int(std::ceil(contentWidth())) + 2 * sidePadding(), height()};
}

void FindingsChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = m_look.legend ? 6 : height() / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (m_look.active)
        painter.fillPath(shape, Theme::fillSelected.in(*this));
    else if (!m_look.legend) {
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
    }
    double x = sidePadding();
    const double dpr = devicePixelRatioF();
    if (m_look.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.dot->in(*this));
        painter.drawEllipse(QRectF(x, (height() - 7) / 2.0, 7, 7));
        x += 7 + gap;
    }
    if (m_look.icon) {
        painter.drawPixmap(QRectF(x, (height() - 10) / 2.0, 10, 10), Icons::pixmap(*m_look.icon, Theme::text.in(*this), 10, dpr), QRectF());
        x += 10 + gap;
    }
    const bool mutedLabel = m_look.legend && !m_look.active;
    painter.setPen((mutedLabel ? Theme::textMuted : Theme::text).in(*this));
    const double labelWidth = fontMetrics().horizontalAdvance(text());
    painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += labelWidth + gap;
    if (m_look.count) {
        painter.setFont(countFont());
        painter.setPen(Theme::text.in(*this));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, *m_look.count);
    } else if (crossed()) {
        painter.drawPixmap(QRectF(x, (height() - 8.5) / 2.0, 8.5, 8.5), Icons::pixmap("xmark"_symbol, Theme::textMuted.in(*this), 8.5, dpr), QRectF());
    }
}

void FindingsChip::restyle()
{
    setAccessibleName(m_look.count ? text() + QLatin1Char(' ') + *m_look.count : text());
    setFont(Theme::font(12, m_look.active && !m_look.legend ? QFont::Medium : QFont::Normal));
    setFixedHeight(m_look.legend ? fontMetrics().height() + 6 : 26);
    updateGeometry();
    update();
}

QFont FindingsChip::countFont() const
{
    return Theme::monospacedFont(12);
}

double FindingsChip::contentWidth() const
{
    double width = fontMetrics().horizontalAdvance(text());
    if (m_look.dot)
        width += 7 + gap;
    if (m_look.icon)
        width += 10 + gap;
    if (m_look.count)
        width += gap + QFontMetrics(countFont()).horizontalAdvance(*m_look.count);
    else if (crossed())
        width += gap + 8.5;
    return width;
}
