#pragma once

// A card holding one sentence, such as the dashboard's word to members who are not admins.

#include <TarvoZezuzoz/Views/Statistics/StatsPaint.h>

#include <QString>

class StatsMessageCard final : public StatsCard {
    Q_OBJECT

public:
    explicit StatsMessageCard(QString text, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }

protected:
    double contentHeight(double width) const override;
    void paintContent(QPainter& painter, const QRectF& content) override;

private:
    QString m_text;
};
