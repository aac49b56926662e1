#pragma once

// "When work lands": merges or hands by weekday and hour, the busiest hour and slot.

#include <TarvoZezuzoz/Models/Statistics/StatsCharts.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SegmentedControl;

class WhenWorkLands final : public StatsCard {
    Q_OBJECT

public:
    explicit WhenWorkLands(QWidget* parent = nullptr);
    void bind(const std::vector<Wire::StatsHourCell>& cells, const std::optional<std::string>& timeZone);
    // The scripted demo's words: "hands", or a weekday and an hour to point at.
    void demo(const std::vector<std::string>& words);
    void setSeries(StatsCharts::Series series);
    StatsCharts::Series series() const { return m_series; }
    std::optional<std::pair<int, int>> hovered() const { return m_hovered; }
    QString readout() const;
    QString busiestNote() const;
    static QString hourName(int hour);
    static QString zoneName(const std::optional<std::string>& timeZone);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<std::pair<int, int>> cellAt(const QPointF& point) const;
    QRectF cellRect(int row, int hour) const;
    StatsCharts::HeatNames names() const;
    void regrid();

    std::vector<Wire::StatsHourCell> m_cells;
    std::optional<std::string> m_timeZone;
    QString m_zoneName;
    QString m_note;
    std::array<std::string, 7> m_weekdayNames;
    std::array<std::string, 24> m_hourNames;
    StatsCharts::Series m_series = StatsCharts::Series::merges;
    std::optional<StatsCharts::HeatGrid> m_grid;
    std::optional<std::pair<int, int>> m_hovered;
    SegmentedControl* m_picker = nullptr;
};
