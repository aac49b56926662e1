#pragma once

// A thin bar of how a goal's tasks divide among the board's columns, one segment per column that
// has tasks, with a wrapping legend of the entries and their counts under it.

#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <vector>

class FlowLayout;

class FlowBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 6;
    static constexpr double segmentRadius = 2;
    static constexpr double cancelledOpacity = 0.45;

    explicit FlowBar(std::vector<GoalFlow::StateCount> populated, QWidget* parent = nullptr);

    // Keeps the legend when the counts stay the same.
    void setPopulated(std::vector<GoalFlow::StateCount> populated);
    const std::vector<GoalFlow::StateCount>& populated() const { return m_populated; }
    // The segments as drawn now, in the bar's coordinates.
    std::vector<QRectF> segmentRects() const;
    QWidget* bar() const { return m_bar; }
    // The colour of the column's header.
    static ThemeColor color(const GoalFlow::StateCount& entry);

private:
    class Bar;
    void fillLegend();

    std::vector<GoalFlow::StateCount> m_populated;
    QWidget* m_bar;
    QWidget* m_legend;
    FlowLayout* m_entries;
};
