#pragma once

// One task as the board draws it in a column: the task's card (TaskCard) with the board's marks
// around it, the selection handed to the card and the keyboard cursor's ring. A value built for each
// paint, so a column's delegate can draw thousands of them; each row keeps a margin around its card,
// in which the ring and the drop line sit.

#include <TarvoZezuzoz/Components/CursorRing.h>
#include <TarvoZezuzoz/Models/Board/BoardDrops.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/Views/Board/TaskCard.h>

#include <QRect>

class AppState;
class QPainter;

class BoardCard {
public:
    // Around the card inside its row: half the gap between two cards.
    static constexpr int margin = 4;
    // The cursor's ring lies just outside the card, in the gap around it.
    static constexpr CursorRing cursorRing{12, -3};

    // The selection is the inspector's task while the inspector shows; the ring is the cursor's.
    BoardCard(const AppState& state, const ZezuzozTask& task, Board::CardRole role);

    bool selected() const { return m_card.inputs().selected; }
    bool cursor() const { return m_cursor; }
    const TaskCard& card() const { return m_card; }

    // The first row leaves room above its card for a viewer's tag across the card's corner.
    static int topMargin(int index) { return index == 0 ? TaskCard::presenceOverhangTop : margin; }
    // The height of the row at `index` that holds the card, at this row width.
    int rowHeight(int rowWidth, int index) const;
    static QRect cardRect(const QRect& row, int index);
    // The board shows `task` selected.
    static bool selects(const AppState& state, const ZezuzozTask& task);
    void paint(QPainter& painter, const QRect& row, int index, Scheme scheme) const;

    // The card alone at `width`, as a drag shows it: not selected, no merge button, numbered only
    // where the column numbers its cards.
    static QPixmap dragPicture(const AppState& state, const ZezuzozTask& task, Board::CardRole role, int width, Scheme scheme,
                               qreal pixelRatio);

private:
    TaskCard m_card;
    bool m_cursor = false;
};
