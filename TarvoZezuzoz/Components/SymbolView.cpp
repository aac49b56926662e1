#include <TarvoZezuzoz/Components/SymbolView.h>

#include <TarvoZezuzoz/Components/TurnAnimation.h>

#include <QPainter>

SymbolView::SymbolView(Symbol symbol, ThemeColor color, double pixelSize, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_color(color), m_pixelSize(pixelSize), m_turn(new ShownTurn(*this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(Symbol symbol)
{
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(ThemeColor color)
{
    m_color = color;
    update();
}

void SymbolView::setTurning(bool turning)
{
    m_turn->setOn(turning);
}

bool SymbolView::isTurning() const
{
    return m_turn->isTurning();
}

QSize SymbolView::sizeHint() const
{
    const int side = qCeil(m_pixelSize);
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap glyph = Icons::pixmap(m_symbol, m_color.in(*this), m_pixelSize, devicePixelRatioF());
    if (m_turn->angle() != 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_turn->angle());
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    const QSizeF glyphSize(m_pixelSize, m_pixelSize);
    const QPointF origin((width() - glyphSize.width()) / 2, (height() - glyphSize.height()) / 2);
    painter.drawPixmap(origin, glyph);
}
