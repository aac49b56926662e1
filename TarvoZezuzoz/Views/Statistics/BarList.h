#pragma once

// A titled list of counted reasons, each with a bar against the largest count.

#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;

class BarList final : public StatsCard {
    Q_OBJECT

public:
    struct Row {
        std::string key;
        std::string label;
        std::optional<std::string> trailing;
        std::uint32_t count = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };
    BarList(QString title, QWidget* parent = nullptr);
    void bind(std::optional<QString> note, std::vector<Row> rows);
    // A link under the rows ("See all findings →").
    QAbstractButton* addLink(const QString& title);
    const std::vector<Row>& rows() const { return m_rows; }

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;
    QString tooltipAt(const QPointF& point) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double rowsHeight() const;
    QString m_title;
    std::optional<QString> m_note;
    std::vector<Row> m_rows;
    QAbstractButton* m_link = nullptr;
};
