#include <TarvoZezuzoz/Components/SymbolView.h>

#include <TarvoZezuzoz/Components/TurnAnimation.h>

#include <QPainter>
#include <QVariantAnimation>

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

void SymbolView::setTurning(bool turning)
{
    if (turning == (m_turn != nullptr))
        return;
    if (!turning) {
        delete m_turn;
        m_turn = nullptr;
        m_angle = 0;
        update();
        return;
    }
    m_turn = makeTurnAnimation(this, [this](double degrees) {
        m_angle = degrees;
        update();
    });
    if (isVisible())
        m_turn->start();
}

bool SymbolView::isTurning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

// A turning symbol turns only while it can be seen.
void SymbolView::showEvent(QShowEvent* event)
{
    if (m_turn)
        m_turn->start();
    QWidget::showEvent(event);
}

void SymbolView::hideEvent(QHideEvent* event)
{
    if (m_turn)
        m_turn->stop();
    QWidget::hideEvent(event);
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
    if (m_angle != 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_angle);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    const QSizeF glyphSize(m_pixelSize, m_pixelSize);
    const QPointF origin((width() - glyphSize.width()) / 2, (height() - glyphSize.height()) / 2);
    painter.drawPixmap(origin, glyph);
}
