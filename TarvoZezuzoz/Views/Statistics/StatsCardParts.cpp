#include <TarvoZezuzoz/Views/Statistics/StatsCardParts.h>

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <QPainter>

namespace statscardsparts {

QFont body(QFont::Weight weight)
{
    return Theme::font(cardRowText, weight);
}

QFont digits(double size, QFont::Weight weight)
{
    return Theme::monospacedFont(size, weight);
}

double bodyLine()
{
    return StatsPaint::lineHeight(body());
}

double listRowHeight()
{
    return bodyLine() + 5 + 6;
}

double topRowHeight()
{
    return 8 + bodyLine() + 8;
}

void hairline(QPainter& painter, double left, double right, double y, const QWidget& widget)
{
    painter.fillRect(QRectF(left, y, right - left, 1), Theme::border.in(widget));
}

} // namespace statscardsparts
