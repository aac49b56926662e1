#pragma once

// The scrolling stack of a board column: one painted card per task of the column's page, then the
// page footer while cards are hidden. It is only as tall as its cards until they outgrow the room
// the column has, then it fills that room and scrolls. Only the cards from the top of the page down
// to a window's height below the top of what shows are measured; the rest keep an estimated height
// until a scroll brings them near, so a long page costs no more to lay out than the cards a person
// can see. Clicks follow the card click rules, cards of the drafts and the queue can be dragged,
// and a drop on a card puts the task ahead of it.

#include <TarvoZezuzoz/Models/Board/BoardDrops.h>
#include <TarvoZezuzoz/Models/TaskActions.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Board/ColumnPageFooter.h>
#include <TarvoZezuzoz/Views/Board/TaskCard.h>

#include <QListView>
#include <QPointer>
#include <QRegion>

#include <functional>

class AppState;
class BoardCardDelegate;
class BoardPageModel;
class QVariantAnimation;
class TaskClicks;
class TaskPresentations;
enum class TaskPresentation;

class ColumnCards final : public QListView {
    Q_OBJECT

public:
    static constexpr std::string_view demoScrollName = "BoardColumns.demoScroll";
    static constexpr int demoScrollDuration = 400;

    // `columnDrop` handles a drop beside the cards, with the dropped id; true when taken.
    using ColumnDrop = std::function<bool(const std::string& id, bool perform)>;

    ColumnCards(AppState& state, BoardPageModel& page, BoardCardDelegate& delegate, QWidget* parent = nullptr);

    BoardPageModel& page() const { return m_page; }
    void setColumnDrop(ColumnDrop drop) { m_columnDrop = std::move(drop); }
    // The footer on screen; none while every card shows.
    ColumnPageFooter* footer() const { return m_footer; }
    // The row drawn with the drop line above it; -1 for none.
    int targetedRow() const { return m_targetedRow; }
    // Where a card shows, in the view's viewport; empty when it is not on the page.
    QRect cardRect(const std::string& id);
    TaskClicks& clicks() const { return *m_clicks; }
    TaskPresentations& presentations() const { return *m_presentations; }
    // Runs one of the card's menu actions, as the context menu does.
    void perform(TaskAction action, const std::string& id);
    // The content is taller than the room it has.
    bool scrolls() const;
    // Lays out pending rows and tells the footer whether it is in view.
    void refresh();
    // The data a drag of this card carries, and the drag's picture.
    QMimeData* dragData(const std::string& id) const;
    // The rows from the top whose cards are measured; those below have estimated heights.
    int measuredRows() const { return m_measuredRows; }

    void doItemsLayout() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void more();
    void all();
    // A drag beside the cards came or went.
    void columnTargeted(bool targeted);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = QList<int>()) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    int fullHeight() const;
    // Whether each of the rows, measured now, keeps the height it is laid out at.
    bool keepHeights(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    // Measures the rows from the top through `row` and on down to a window's height (at least the
    // view's) below the point `scrolled` pixels down the content, as far as the view can show from
    // there, and every row measured before, so that a row once shown keeps its height; true when
    // more rows than before are measured.
    bool measureDownTo(int scrolled, int row = -1);
    void followScroll(int value);
    void layOutNow();
    void followPage();
    void followNavigation();
    // The task the cards show selected; empty for none.
    std::string shownSelection() const;
    std::optional<TaskCard::Hit> hitAt(QPoint point, QModelIndex* index) const;
    void followScheduling();
    void presentationClosed(TaskPresentation presentation);
    // Draws the moving part again after the redraw interval, with any others that asked meanwhile.
    void scheduleRedraw(const QRect& moving);
    void placeFooter();
    void checkFooterInView();
    void tellClicked(const QModelIndex& index, bool twice);
    // Whether a drop of `id` at `position` is taken; performs it when `perform`.
    bool drop(const std::string& id, QPoint position, bool perform);
    std::optional<Board::CardDrop> cardDropAt(const QModelIndex& index) const;
    void setTargetedRow(int row);
    void setColumnTargeted(bool targeted);
    void scrollToBottom();
    QPixmap dragPicture(const ZezuzozTask& task, int row) const;

    AppState& m_state;
    BoardPageModel& m_page;
    BoardCardDelegate& m_delegate;
    TaskClicks* m_clicks;
    ColumnDrop m_columnDrop;
    QPointer<ColumnPageFooter> m_footer;
    int m_targetedRow = -1;
    bool m_columnTargeted = false;
    int m_contentHeight = 0;
    int m_measuredRows = 0;
    // Where the measured rows end, in the content's pixels.
    int m_measuredBottom = 0;
    int m_laidOutWidth = -1;
    // The cursor and the selection the cards were last asked to draw.
    std::optional<std::string> m_drawnCursor;
    std::string m_drawnSelection;
    QPoint m_pressedAt;
    QPersistentModelIndex m_pressed;
    QVariantAnimation* m_demoScroll;
    TaskPresentations* m_presentations;
    bool m_redrawPending = false;
    QRegion m_moving;
    CoalescedCall m_footerCheck{*this, [this] { checkFooterInView(); }};
};
