#include <TarvoZezuzoz/Components/SecondaryButton.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

SecondaryButton::SecondaryButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setFont(Theme::font(12.5, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SecondaryButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 2 * sidePadding, buttonHeight};
}

void SecondaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A button that cannot act now fades, so it never looks like one that can.
    painter.setOpacity(isEnabled() ? 1.0 : Theme::disabledOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(shape, (isDown() ? Theme::fillSelected : Theme::fill).in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(shape);
    painter.setPen(Theme::text.in(*this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
