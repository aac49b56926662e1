#include "ComposerChip.h"

#include <TarvoZezuzoz/Components/FittedText.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

ComposerChip::ComposerChip(const QString& title, ComposerChipLook look, QWidget* parent)
    : QAbstractButton(parent), m_look(std::move(look))
{
    setText(title);
    setAccessibleName(title);
    setFont(m_look.font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void ComposerChip::setLook(ComposerChipLook look)
{
    if (look == m_look)
        return;
    m_look = std::move(look);
    setFont(m_look.font);
    updateGeometry();
    update();
}

QSize ComposerChip::sizeHint() const
{
    if (m_look.squareSide)
        return {*m_look.squareSide, *m_look.squareSide};
    int width = 2 * m_look.sidePadding;
    if (!text().isEmpty())
        // Whole pixels up, so the label never loses its last letter to rounding.
        width += int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    if (m_look.symbol)
        width += int(std::ceil(m_look.symbolSize)) + (text().isEmpty() ? 0 : m_look.symbolSpacing);
    return {width, m_look.height};
}

QSize ComposerChip::minimumSizeHint() const
{
    if (m_look.squareSide)
        return sizeHint();
    return {std::min(sizeHint().width(), 2 * m_look.sidePadding + 24), m_look.height};
}

QString ComposerChip::shownText() const
{
    const int symbolWidth = m_look.symbol ? int(std::ceil(m_look.symbolSize)) : 0;
    const int gap = m_look.symbol && !text().isEmpty() ? m_look.symbolSpacing : 0;
    const double available = std::max(0, width() - 2 * m_look.sidePadding - symbolWidth - gap);
    return FittedText::shown(font(), text(), available);
}

bool ComposerChip::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !toolTip().isEmpty() || shownText() == text())
        return QAbstractButton::event(event);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    return true;
}

void ComposerChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_look.cornerRadius.value_or(frame.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    if (m_look.fill) {
        QColor fill = m_look.fill->in(*this);
        fill.setAlphaF(fill.alphaF() * float(m_look.fillOpacity));
        painter.fillPath(shape, fill);
    }
    if (m_look.outline) {
        painter.setPen(QPen(m_look.outline->in(*this), 1));
        painter.drawPath(shape);
    }
    const QColor color = m_look.textColor.in(*this);
    const int symbolWidth = m_look.symbol ? int(std::ceil(m_look.symbolSize)) : 0;
    const int gap = m_look.symbol && !text().isEmpty() ? m_look.symbolSpacing : 0;
    const QFontMetricsF metrics(font());
    const QString shown = shownText();
    const double contentWidth = symbolWidth + gap + (shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown));
    double x = m_look.squareSide ? (width() - contentWidth) / 2.0 : m_look.sidePadding;
    if (m_look.symbol) {
        const QPixmap glyph = Icons::pixmap(*m_look.symbol, color, m_look.symbolSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, (height() - m_look.symbolSize) / 2.0), glyph);
        x += symbolWidth + gap;
    }
    if (!shown.isEmpty()) {
        painter.setFont(font());
        painter.setPen(color);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}
