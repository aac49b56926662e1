#include "Upright.h"

#include <QPainter>

Upright::Upright(const QString& text, ThemeColor color, const QFont& font, QWidget* parent) : QWidget(parent), m_text(text), m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Upright::ideal() const
{
    if (m_text.isEmpty())
        return {0, 0};
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

// The text is drawn at its ideal size, centred, then turned about the widget's centre.
void Upright::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(90);
    const QSize text = ideal();
    painter.setPen(m_color.in(*this));
    painter.drawText(QRectF(-text.width() / 2.0, -text.height() / 2.0, text.width(), text.height()), Qt::AlignCenter, m_text);
}
