#include <TarvoZezuzoz/Views/Statistics/QualityCard.h>

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Statistics/StatsCardParts.h>

#include <QPainter>

#include <utility>

using StatsPaint::qs;
using namespace statscardsparts;

QualityCard::QualityCard(QWidget* parent) : StatsCard(parent)
{
    setObjectName(QStringLiteral("stats.quality"));
}

void QualityCard::bind(std::vector<StatsTexts::Metric> rows)
{
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    reshape();
}

double QualityCard::contentHeight(double) const
{
    return StatsPaint::titleHeight + double(m_rows.size()) * (10 + bodyLine());
}

void QualityCard::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, QStringLiteral("Plans and reviews"), std::nullopt, *this);
    double y = content.top() + StatsPaint::titleHeight + 10;
    for (const StatsTexts::Metric& row : m_rows) {
        const QRectF line(content.left(), y, content.width(), bodyLine());
        const double value = StatsPaint::text(painter, line, qs(row.value), digits(), Theme::text.in(*this), Qt::AlignRight | Qt::AlignVCenter);
        StatsPaint::text(painter, line.adjusted(0, 0, -value - 8, 0), qs(row.label), body(), Theme::textMuted.in(*this));
        y += bodyLine() + 10;
    }
}
