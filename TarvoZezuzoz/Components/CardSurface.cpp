#include "CardSurface.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

void paintCardSurface(QWidget& widget, double radius, ThemeColor fill, std::optional<ThemeColor> border)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, fill.in(widget));
    if (border)
        painter.strokePath(card, QPen(border->in(widget), 1));
}
