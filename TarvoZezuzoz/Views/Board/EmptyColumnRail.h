#pragma once

// The narrow upright rail shown in place of a column that holds no task: its symbol, a zero count
// and its title turned on its side, with the column's hint as the help text. Clicking it does
// nothing.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <QWidget>

class Upright;

class EmptyColumnRail final : public QWidget {
    Q_OBJECT

public:
    static constexpr int railWidth = 44;
    static constexpr int railMinimumHeight = 168;

    explicit EmptyColumnRail(const Board::ColumnLook& look, QWidget* parent = nullptr);

    Upright& title() const { return *m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Upright* m_title;
};
