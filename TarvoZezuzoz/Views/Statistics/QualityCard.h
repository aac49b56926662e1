#pragma once

// Plans and reviews: a row per measure, its label and its value.

#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>
#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <vector>

class QualityCard final : public StatsCard {
    Q_OBJECT

public:
    explicit QualityCard(QWidget* parent = nullptr);
    void bind(std::vector<StatsTexts::Metric> rows);
    const std::vector<StatsTexts::Metric>& rows() const { return m_rows; }

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;

private:
    std::vector<StatsTexts::Metric> m_rows;
};
