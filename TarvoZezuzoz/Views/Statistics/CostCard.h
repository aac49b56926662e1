#pragma once

// The cost card: the period's total with its detail, the costs by role and by agent and model in two
// columns (one above the other when narrow), and a footnote on what the dollars are.

#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QString>

#include <array>
#include <optional>
#include <vector>

class CostCard final : public StatsCard {
    Q_OBJECT

public:
    explicit CostCard(QWidget* parent = nullptr);
    void bind(const Wire::StatsSummary& summary, bool narrow);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;

private:
    struct CostBars {
        QString title;
        std::vector<Wire::StatsCostRow> rows;
        std::vector<QString> labels;
    };
    double columnHeight(const CostBars& column) const;
    std::vector<QRectF> columnRects(const QRectF& below) const;
    double barsTop(const QRectF& content) const;

    std::optional<Wire::StatsCostRow> m_total;
    std::array<CostBars, 2> m_columns;
    bool m_narrow = false;
};
