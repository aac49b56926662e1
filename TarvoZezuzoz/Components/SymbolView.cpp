#include <TarvoZezuzoz/Components/SymbolView.h>

#include <QPainter>

SymbolView::SymbolView(Symbol symbol, ThemeColor color, double pixelSize, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_color(color), m_pixelSize(pixelSize)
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

QSize SymbolView::sizeHint() const
{
    const int side = qCeil(m_pixelSize);
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap glyph = Icons::pixmap(m_symbol, m_color.in(*this), m_pixelSize, devicePixelRatioF());
    const QSizeF glyphSize(m_pixelSize, m_pixelSize);
    const QPointF origin((width() - glyphSize.width()) / 2, (height() - glyphSize.height()) / 2);
    painter.drawPixmap(origin, glyph);
}
