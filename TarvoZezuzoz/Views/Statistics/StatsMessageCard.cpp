#include <TarvoZezuzoz/Views/Statistics/StatsMessageCard.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

#include <utility>

StatsMessageCard::StatsMessageCard(QString text, QWidget* parent) : StatsCard(parent), m_text(std::move(text))
{
}

double StatsMessageCard::contentHeight(double width) const
{
    return StatsPaint::wrappedHeight(m_text, Theme::font(13.5), width);
}

void StatsMessageCard::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::wrapped(painter, content, m_text, Theme::font(13.5), Theme::textMuted.in(*this));
}
