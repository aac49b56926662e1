#pragma once

// One column of the board: with tasks (and the queue always) a 240-point shell of a header and the
// column's cards; without tasks the narrow empty rail. The drafts column (the drafting column while
// it holds drafts) and the queue take drops and light their outline while a drag that they would
// take hovers over them.
//
// A board opens with most of its columns empty, and a shell's header and card view take more to make
// than the rest of the column: a column makes its shell the first time it shows it, or when asked
// for its cards.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <QWidget>

class AppState;
class BoardCardDelegate;
class BoardColumnProxy;
class BoardPageModel;
class BoardScopeModel;
class ColumnCards;
class EmptyColumnRail;
class QLabel;
class ThemedLabel;

class BoardColumnView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int shellWidth = 240;
    static constexpr int padding = 4;

    BoardColumnView(AppState& state, BoardScopeModel& tasks, Board::ColumnID column, BoardCardDelegate& delegate, QWidget* parent = nullptr);

    const Board::ColumnID& column() const { return m_column; }
    BoardColumnProxy& proxy() const { return *m_proxy; }
    BoardPageModel& page() const { return *m_page; }
    // The column's card view, made now when the column never showed its shell.
    ColumnCards& cards();
    // The card view when made; none while the column has only shown its rail.
    ColumnCards* madeCards() const { return m_cards; }
    EmptyColumnRail& rail() const { return *m_rail; }
    std::size_t total() const;
    // The column with the tasks of the cards shown, top to bottom.
    Board::Column visibleColumn() const;
    std::vector<std::string> visibleIDs() const;
    bool showsRail() const;
    // The drafts column or the queue: a drop on the column is taken.
    bool takesDrops() const;
    bool isTargeted() const { return m_targeted; }
    void setTargeted(bool targeted);
    ThemedLabel& countLabel();
    // Whether a drop of this id on the column is taken; performs it when `perform`.
    bool dropOnColumn(const std::string& id, bool perform);
    // Lays the cards out now, and the shell around them, so that the column has its final size.
    void settle();

signals:
    // The cards shown, the total or the shell-or-rail choice changed.
    void changed();
    void more();
    void all();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void makeShell();
    QWidget* buildShell();
    QWidget* buildHeader();
    void follow();

    AppState& m_state;
    Board::ColumnID m_column;
    BoardColumnProxy* m_proxy;
    BoardPageModel* m_page;
    BoardCardDelegate& m_delegate;
    QWidget* m_shell = nullptr;
    ColumnCards* m_cards = nullptr;
    ThemedLabel* m_count = nullptr;
    QWidget* m_placeholder = nullptr;
    EmptyColumnRail* m_rail;
    bool m_targeted = false;
};
