#pragma once

// Merges done by people: why they were merged by hand, the changes asked for while in review, and
// the most recent of them, whose rows open their tasks.

#include <TarvoZezuzoz/Views/Statistics/ClickableRows.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <TarvoKit/Wire/Statistics.h>

#include <cstddef>

class ManualMergesCard final : public StatsCard, public ClickableRows {
    Q_OBJECT

public:
    static constexpr std::size_t recentShown = 8;
    explicit ManualMergesCard(QWidget* parent = nullptr);
    void bind(const Wire::StatsManualMerges& merges, bool narrow);

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double blocksHeight(double width) const;
    double reasonsHeight() const;
    double splitHeight(double width) const;
    void paintReasons(QPainter& painter, const QRectF& box);
    void paintSplit(QPainter& painter, const QRectF& box);
    std::size_t recentCount() const;

    Wire::StatsManualMerges m_merges;
    bool m_narrow = false;
};
