#pragma once

// The most touched tasks: a row per task with its state and its cost; a click on a row opens its task.

#include <TarvoZezuzoz/Views/Statistics/ClickableRows.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QRectF>

#include <vector>

class TopTasksCard final : public StatsCard, public ClickableRows {
    Q_OBJECT

public:
    explicit TopTasksCard(QWidget* parent = nullptr);
    void bind(std::vector<Wire::StatsTaskRow> rows);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<Wire::StatsTaskRow> m_rows;
    // Where each dollar figure was drawn, for its own tooltip.
    std::vector<QRectF> m_costRects;
};
