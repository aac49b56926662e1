#pragma once

// "By goal" and "By agent": a header row and one row per goal or agent.

#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <QColor>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class StatsTable final : public StatsCard {
    Q_OBJECT

public:
    struct Row {
        std::vector<QString> cells;
        std::optional<QColor> dot;
        std::optional<std::string> agent;
        friend bool operator==(const Row&, const Row&) = default;
    };
    StatsTable(QString title, std::vector<QString> header, QWidget* parent = nullptr);
    void bind(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;

private:
    void paintRow(QPainter& painter, const QRectF& line, const Row& row, bool header);
    QString m_title;
    std::vector<QString> m_header;
    std::vector<Row> m_rows;
};
