#include "LocalCardParts.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace LocalCardParts {

ThemeColor faded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

Dot::Dot(ThemeColor color, double diameter, QWidget* parent) : QWidget(parent), m_color(color), m_diameter(diameter)
{
    const int side = int(std::ceil(diameter));
    setFixedSize(side, side);
}

void Dot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.in(*this));
    painter.drawEllipse(QRectF((width() - m_diameter) / 2, (height() - m_diameter) / 2, m_diameter, m_diameter));
}

Switch::Switch(const QString& name, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const
{
    return {26, 15};
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush((isChecked() ? Theme::accent : Theme::fillSelected).in(*this));
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 3;
    const double left = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(left, track.top() + 1.5, knob, knob));
}

FlatButton::FlatButton(const QString& text, Look look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look))
{
    setText(text);
    setFont(m_look.font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

FlatButton::FlatButton(Symbol symbol, const QString& name, Look look, QWidget* parent) : FlatButton(QString(), std::move(look), parent)
{
    m_symbol = symbol;
    setAccessibleName(name);
}

QSize FlatButton::sizeHint() const
{
    if (m_look.size)
        return *m_look.size;
    const QFontMetrics metrics(m_look.font);
    const int height = m_look.height > 0 ? m_look.height : metrics.height();
    return {metrics.horizontalAdvance(text()) + 2 * m_look.sidePadding, height};
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(Theme::disabledOpacity);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, m_look.radius, m_look.radius);
    if (m_look.fill)
        painter.fillPath(shape, m_look.fill->in(*this));
    if (m_look.border)
        painter.strokePath(shape, QPen(m_look.border->in(*this), 1));
    const QColor ink = m_look.ink.in(*this);
    if (m_symbol) {
        const QPixmap glyph = Icons::pixmap(*m_symbol, ink, m_look.symbolSize, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - m_look.symbolSize) / 2, (height() - m_look.symbolSize) / 2), glyph);
        return;
    }
    QFont font = m_look.font;
    font.setUnderline(m_look.underline);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace LocalCardParts
