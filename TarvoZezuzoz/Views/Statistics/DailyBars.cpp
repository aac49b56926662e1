#include <TarvoZezuzoz/Views/Statistics/DailyBars.h>

#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

using StatsPaint::qs;
using StatsCharts::Series;

DailyBars::DailyBars(QString title, StatsCharts::Series series, ThemeColor color, QWidget* parent)
    : StatsCard(parent), m_title(std::move(title)), m_series(series), m_color(color)
{
}

void DailyBars::bind(const std::vector<Wire::StatsDay>& days, std::uint32_t window)
{
    if (days == m_days && window == m_window)
        return;
    m_days = days;
    m_window = window;
    repaintContent();
}

std::uint32_t DailyBars::value(const Wire::StatsDay& day) const
{
    return m_series == Series::hands ? day.hands : day.merges;
}

QString DailyBars::note() const
{
    std::uint64_t total = 0;
    for (const Wire::StatsDay& day : m_days)
        total += value(day);
    return qs(StatsTexts::dailyNote(total, m_window));
}

QString DailyBars::label(const std::string& key)
{
    const QString text = qs(key);
    if (!text.contains(u'T'))
        return text;
    const QDateTime hour = QDateTime::fromString(text + QStringLiteral(":00Z"), Qt::ISODate);
    if (!hour.isValid())
        return text;
    const QLocale locale;
    return locale.toString(hour.toLocalTime(), QStringLiteral("ddd ")) + locale.toString(hour.toLocalTime().time(), QStringLiteral("h AP"));
}

double DailyBars::contentHeight(double) const
{
    return StatsPaint::titleHeight + 12 + 64 + 12 + StatsPaint::lineHeight(Theme::font(10.5));
}

QRectF DailyBars::barsRect() const
{
    const QRectF content = contentRect();
    return {content.left(), content.top() + StatsPaint::titleHeight + 12, content.width(), 64};
}

void DailyBars::paintContent(QPainter& painter, const QRectF& content)
{
    StatsPaint::cardTitle(painter, content, m_title, note(), *this);
    std::vector<std::uint32_t> values;
    values.reserve(m_days.size());
    for (const Wire::StatsDay& day : m_days)
        values.push_back(value(day));
    const std::uint32_t peak = StatsCharts::peakOf(values);
    const QRectF bars = barsRect();
    const double width = StatsCharts::barWidth(bars.width(), values.size());
    const double gap = StatsCharts::barGap(values.size());
    const QColor filled = m_color.in(*this);
    const QColor empty = Theme::fill.in(*this);
    const double radius = std::min(width * 0.5, 3.0);
    // Corners narrower than a device pixel cannot be seen: a year's thin bars are plain rectangles.
    const bool square = radius * devicePixelRatioF() < 1;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const double height = StatsCharts::barHeight(values[index], peak, bars.height());
        const QRectF shape(bars.left() + double(index) * (width + gap), bars.bottom() - height, width, height);
        if (square) {
            painter.fillRect(shape, values[index] > 0 ? filled : empty);
            continue;
        }
        // Rounded at the top only: the rounded shape, with its lower corners squared off by a plain rectangle.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(shape, radius, radius);
        path.addRect(shape.adjusted(0, std::min(radius, height / 2), 0, 0));
        painter.fillPath(path, values[index] > 0 ? filled : empty);
    }
    const QFont axis = Theme::font(10.5);
    const QRectF axisRow(content.left(), bars.bottom() + 12, content.width(), StatsPaint::lineHeight(axis));
    const QColor faint = Theme::textFaint.in(*this);
    StatsPaint::text(painter, axisRow, m_days.empty() ? QString() : label(m_days.front().day), axis, faint);
    StatsPaint::text(painter, axisRow, qs(StatsCharts::axisEnd(m_days)), axis, faint, Qt::AlignRight | Qt::AlignVCenter);
}

QString DailyBars::tooltipAt(const QPointF& point) const
{
    const QRectF bars = barsRect();
    if (m_days.empty() || !bars.contains(point))
        return {};
    const double width = StatsCharts::barWidth(bars.width(), m_days.size());
    const double gap = StatsCharts::barGap(m_days.size());
    const auto index = std::size_t((point.x() - bars.left()) / (width + gap));
    if (index >= m_days.size())
        return {};
    return label(m_days[index].day) + QStringLiteral(": ") + QString::number(value(m_days[index]));
}
