#include "CardSurface.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QWidget>

void paintCardSurface(QWidget& widget, double radius, ThemeColor fill, std::optional<ThemeColor> border)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, QRectF(widget.rect()), widget, radius, fill, border);
}

void paintCardSurface(QPainter& painter, const QRectF& box, const QWidget& widget, double radius, ThemeColor fill,
                      std::optional<ThemeColor> border)
{
    QPainterPath card;
    card.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, fill.in(widget));
    if (border)
        painter.strokePath(card, QPen(border->in(widget), 1));
}
