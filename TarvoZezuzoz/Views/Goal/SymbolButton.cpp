#include "SymbolButton.h"

#include <QPainter>

SymbolButton::SymbolButton(Symbol symbol, ThemeColor color, double glyphSize, int side, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_color(color), m_glyphSize(glyphSize), m_side(side)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
}

void SymbolButton::setColor(ThemeColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize SymbolButton::sizeHint() const
{
    return {m_side, m_side};
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap glyph = Icons::pixmap(m_symbol, m_color.in(*this), m_glyphSize, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - m_glyphSize) / 2, (height() - m_glyphSize) / 2), glyph);
}
