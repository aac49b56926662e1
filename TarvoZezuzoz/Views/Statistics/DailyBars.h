#pragma once

// A titled bar chart of one series (merges, hands, ...) over the summary's window, a bar per bucket.

#include <TarvoZezuzoz/Models/Statistics/StatsCharts.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class DailyBars final : public StatsCard {
    Q_OBJECT

public:
    DailyBars(QString title, StatsCharts::Series series, ThemeColor color, QWidget* parent = nullptr);
    void bind(const std::vector<Wire::StatsDay>& days, std::uint32_t window);
    QString note() const;
    // The bucket's name: an hour key in the local weekday and hour, a day key as it is.
    static QString label(const std::string& key);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;

private:
    using Series = StatsCharts::Series;
    std::uint32_t value(const Wire::StatsDay& day) const;
    QRectF barsRect() const;

    QString m_title;
    Series m_series;
    ThemeColor m_color;
    std::vector<Wire::StatsDay> m_days;
    std::uint32_t m_window = 30;
};
