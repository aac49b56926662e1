#include "CardSurface.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QWidget>

#include <algorithm>

void paintCardSurface(QWidget& widget, double radius, ThemeColor fill, std::optional<ThemeColor> border)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, QRectF(widget.rect()), widget, radius, fill, border);
}

void paintCardSurface(QWidget& widget, const QRect& exposed, double radius, ThemeColor fill, std::optional<ThemeColor> border)
{
    // The band reaches past the exposed rows by more than a corner and the border, so that its cut
    // ends, rounded and stroked, fall outside what the paint event lets through.
    const double reach = radius + 2;
    QRectF band(widget.rect());
    band.setTop(std::max(band.top(), exposed.top() - reach));
    band.setBottom(std::min(band.bottom(), exposed.bottom() + 1 + reach));
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, band, widget, radius, fill, border);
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
