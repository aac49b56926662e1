#pragma once

// The merge calendar card: merged pull requests per day as a heat map of week columns, with the
// range picker (30, 60 and 90 days, a year), a readout of the day under the pointer, the month and
// weekday labels, the streaks, the busiest day and the shade legend. It draws what the calendar
// model makes of the days it is given and remembers nothing but the range, which its host keeps.

#include <TarvoZezuzoz/Models/Statistics/MergeCalendarModel.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class SegmentedControl;

class MergeCalendar final : public StatsCard {
    Q_OBJECT

public:
    static constexpr const char* demo = "MergeCalendar.demo";
    static constexpr std::array<int, 4> ranges{30, 60, 90, 365};
    static constexpr double weekdayColumn = 28;
    static constexpr double gap = 3;

    explicit MergeCalendar(QWidget* parent = nullptr);

    void bind(std::vector<Wire::StatsCalendarDay> days);
    int range() const { return m_range; }
    // Chooses the range; a choice by the person is handed to `rangeChosen` to keep.
    void setRange(int days);
    std::function<void(int days)> rangeChosen;
    void setHovered(std::optional<std::string> day);
    const std::optional<std::string>& hovered() const { return m_hovered; }
    const MergeCalendarModel& model() const { return m_model; }

    // "No merges", or "3 merges on Tuesday, Mar 4": the date always the cell's own.
    static QString describe(const MergeCalendarModel::Day& day);
    // "the last year", or "the last 30 days".
    static QString span(int days);
    QString title() const;
    QString readout() const;
    // The side of a cell for the width the grid has.
    QSizeF cellSize(double width) const;
    QRectF cellRect(std::size_t week, std::size_t row) const;

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    std::optional<MergeCalendarModel::Day> dayAt(const QPointF& point) const;
    QRectF gridArea() const;

    std::vector<Wire::StatsCalendarDay> m_days;
    int m_range = 365;
    std::optional<std::string> m_hovered;
    MergeCalendarModel m_model{{}, QLocale()};
    SegmentedControl* m_picker = nullptr;
};

// The five shades a day's level takes, 0 the empty fill.
ThemeColor mergeShade(std::int64_t level);
