#pragma once

// One task as the board draws it in a column: the task's card with the board's marks around it, the
// selection, the keyboard cursor's ring and the pointer's hover. A value built for each paint, so a
// column's delegate can draw thousands of them; each row keeps a margin around its card, in which
// the ring and the drop line sit.

#include <TarvoZezuzoz/Models/BoardDrops.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QRect>

class AppState;
class QPainter;

struct BoardCard {
    // Around the card inside its row: half the gap between two cards.
    static constexpr int margin = 4;
    static constexpr double ringRadius = 12;
    static constexpr double ringOutset = 3;

    const ZezuzozTask& task;
    Board::CardRole role;
    // The inspector shows this task.
    bool selected = false;
    // The keyboard cursor is on this task.
    bool cursor = false;
    bool hovered = false;

    static BoardCard of(const AppState& state, const ZezuzozTask& task, Board::CardRole role);

    // The height of the row that holds the card at this row width.
    int rowHeight(int rowWidth) const;
    static QRect cardRect(const QRect& row);
    void paint(QPainter& painter, const QRect& row, Scheme scheme) const;
};
