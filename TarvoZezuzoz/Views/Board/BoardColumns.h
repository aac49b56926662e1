#pragma once

// A goal's board: a horizontally scrolling row of fixed-width columns, one per board column, each a
// view over the board's scope of the app's tasks filtered to that column. A feed update
// moves, inserts or repaints rows; nothing is rebuilt. The board's own state is its page limits and
// drag marks, which start over when the scope names another goal or filter. It keeps the keyboard
// grid in step with the cards shown and fades its right edge while more columns lie beyond it.

#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>
#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class AppState;
class BoardCardDelegate;
class BoardColumnView;
class BoardScopeModel;
class QScrollArea;
class QVariantAnimation;
class TaskListModel;

class BoardColumns final : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnSpacing = 12;
    static constexpr int sidePadding = 24;
    static constexpr int bottomPadding = 20;
    static constexpr int fadeWidth = 24;
    // The fade comes in and goes out with an ease-out of this many milliseconds.
    static constexpr int fadeDuration = 150;

    explicit BoardColumns(AppState& state, QWidget* parent = nullptr);
    ~BoardColumns() override;

    // Another goal or filter starts the board over; the same one keeps its pages.
    void setScope(const GoalTaskScope& scope);
    const std::optional<GoalTaskScope>& scope() const { return m_scope; }

    BoardColumnView& column(const Board::ColumnID& id) const;
    // The columns on screen, in board order.
    std::vector<BoardColumnView*> shownColumns() const;
    const Board::PageLimits& limits() const { return m_limits; }
    QScrollArea& scrollArea() const { return *m_scroll; }
    // More columns lie beyond the right edge of what shows.
    bool fadesTrailingEdge() const { return m_moreTrailing; }
    // Runs the coalesced refresh of the keyboard grid, the hidden columns and the fade now.
    void flush();
    // Draws the cards of the next column in view aside, before the board is first drawn, so that
    // the frames and avatar pairs they keep are made a column a turn; whether one was left.
    bool readyNextColumn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildColumns();
    void settle();
    void scheduleRefresh();
    void refresh();
    void applyHiddenColumns();
    void publishKeyGrid();
    void followCursor();
    void growPage(const Board::ColumnID& id, bool all);
    void applyLimits();
    void startOver();
    void followTrailingEdge();
    void placeFade();

    AppState& m_state;
    std::unique_ptr<TaskListModel> m_tasks;
    // The scope's tasks, each placed in its column, that every column reads.
    BoardScopeModel* m_scoped;
    BoardCardDelegate* m_delegate;
    QScrollArea* m_scroll;
    QWidget* m_row;
    QWidget* m_fade;
    QVariantAnimation* m_fadeIn;
    std::array<BoardColumnView*, Board::columnCount> m_columns{};
    std::optional<GoalTaskScope> m_scope;
    Board::PageLimits m_limits;
    std::optional<std::string> m_lastCursor;
    std::size_t m_readiedColumns = 0;
    // The keyboard grid this board last gave the state.
    bool m_moreTrailing = false;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    // The keyboard walks this view's rows while it shows; last, so it goes first.
    TaskKeyboardNav m_keyNav{m_state, *this};
};
