#pragma once

// A headline tile of the statistics dashboard: a label, its figure and a detail line under it, drawn
// on a card of its own.

#include <TarvoZezuzoz/Models/Statistics/StatsTexts.h>

#include <QWidget>

class StatTile final : public QWidget {
    Q_OBJECT

public:
    explicit StatTile(QWidget* parent = nullptr);
    void bind(const StatsTexts::Tile& tile);
    const StatsTexts::Tile& tile() const { return m_tile; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatsTexts::Tile m_tile;
};
