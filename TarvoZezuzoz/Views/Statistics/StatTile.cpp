#include <TarvoZezuzoz/Views/Statistics/StatTile.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <QPainter>

#include <cmath>

using StatsPaint::qs;

StatTile::StatTile(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatTile::bind(const StatsTexts::Tile& tile)
{
    if (tile == m_tile)
        return;
    m_tile = tile;
    setAccessibleName(qs(tile.label + ": " + tile.value));
    // A narrow tile cuts its lines; the tooltip has them whole.
    setToolTip(qs(tile.label + ": " + tile.value + "\n" + tile.detail));
    update();
}

QSize StatTile::sizeHint() const
{
    const double height = 28 + StatsPaint::lineHeight(Theme::font(11.5, QFont::Medium)) + StatsPaint::lineHeight(Theme::font(24, QFont::DemiBold)) +
                          StatsPaint::lineHeight(Theme::font(11)) + 8;
    return {150, int(std::ceil(height))};
}

QSize StatTile::minimumSizeHint() const
{
    return {10, sizeHint().height()};
}

void StatTile::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 12, Theme::cardBG, Theme::stroke);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(14, 14, -14, -14);
    double y = box.top();
    const auto line = [&](const QString& text, const QFont& font, ThemeColor color) {
        const double height = StatsPaint::lineHeight(font);
        StatsPaint::text(painter, QRectF(box.left(), y, box.width(), height), text, font, color.in(*this));
        y += height + 4;
    };
    line(qs(m_tile.label), Theme::font(11.5, QFont::Medium), Theme::textMuted);
    line(qs(m_tile.value), Theme::font(24, QFont::DemiBold), Theme::text);
    line(qs(m_tile.detail), Theme::font(11), Theme::textFaint);
}
