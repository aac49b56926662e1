#include "ColumnCards.h"

#include "BoardCard.h"
#include "BoardCardDelegate.h"
#include "BoardColumnProxy.h"
#include "BoardDrag.h"
#include "BoardPageModel.h"
#include "ColumnPageFooter.h"
#include "TaskClicks.h"

#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionsMenu.h>
#include <TarvoZezuzoz/Models/TaskActions.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QApplication>
#include <QDrag>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace {

constexpr int dropLineHeight = 3;
// The line sits in the gap above the card it points at.
constexpr int dropLineRise = 6;
constexpr int dragPictureWidth = 224;

} // namespace

ColumnCards::ColumnCards(AppState& state, BoardPageModel& page, BoardCardDelegate& delegate, QWidget* parent)
    : QListView(parent), m_state(state), m_page(page), m_delegate(delegate), m_clicks(new TaskClicks(state, this)),
      m_demoScroll(new QVariantAnimation(this)), m_presentations(new TaskPresentations(state, *viewport()))
{
    setObjectName(QStringLiteral("ColumnCards"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setItemDelegate(&delegate);
    setModel(&page);
    connect(&page, &BoardPageModel::pageChanged, this, &ColumnCards::followPage);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { tellClicked(index, false); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { tellClicked(index, true); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnCards::followScroll);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnCards::checkFooterInView);
    m_drawnCursor = state.navigation().keyboardCursor();
    m_drawnSelection = shownSelection();
    connect(&state.navigation(), &Navigation::changed, this, &ColumnCards::followNavigation);
    connect(m_demoScroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name) {
        if (name == QLatin1String(demoScrollName.data(), qsizetype(demoScrollName.size())))
            scrollToBottom();
    });
    connect(&delegate, &BoardCardDelegate::animating, this, [this](const QWidget* view, const QRect& moving) {
        if (view == this)
            scheduleRedraw(moving);
    });
    connect(&state.popovers(), &TaskPopovers::changed, this, &ColumnCards::followScheduling);
    connect(m_presentations, &TaskPresentations::closed, this, &ColumnCards::presentationClosed);
    placeFooter();
}

QRect ColumnCards::cardRect(const std::string& id)
{
    executeDelayedItemsLayout();
    const int row = m_page.row(id);
    if (row < 0)
        return {};
    return BoardCard::cardRect(visualRect(m_page.index(row)), row);
}

bool ColumnCards::scrolls() const
{
    return verticalScrollBar()->maximum() > 0;
}

void ColumnCards::refresh()
{
    executeDelayedItemsLayout();
    // A layout that brought the scroll bar in or took it away changed the width the cards are laid
    // out at, and asked for one more at the new width.
    executeDelayedItemsLayout();
    checkFooterInView();
}

QSize ColumnCards::sizeHint() const
{
    return {QListView::sizeHint().width(), m_contentHeight + 2 * frameWidth()};
}

QSize ColumnCards::minimumSizeHint() const
{
    return {0, std::min(m_contentHeight, BoardCardDelegate::footerHeight)};
}

// The height the rows need even with a scroll bar taking room. Measured at the whole width, a view
// that once showed its bar would lay its cards out narrower, find them taller than the room it was
// given, and keep the bar; measured this way the room always suffices and the bar goes.
int ColumnCards::fullHeight() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this), 0);
    int height = 0;
    for (int row = 0; row < m_page.rowCount(); ++row)
        height += m_delegate.rowHeight(option, m_page.index(row), option.rect.width());
    return height;
}

// A list view lays every row out again, measuring each, for any change of a row's data; a changed
// card that keeps its height is only drawn again in its own place.
void ColumnCards::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (!keepHeights(topLeft, bottomRight))
        return QListView::dataChanged(topLeft, bottomRight, roles);
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

bool ColumnCards::keepHeights(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || bottomRight.row() >= m_measuredRows)
        return false;
    const int width = viewport()->width();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = topLeft.siblingAtRow(row);
        if (m_delegate.measuredRowHeight(index, width) != visualRect(index).height())
            return false;
    }
    return true;
}

void ColumnCards::doItemsLayout()
{
    measureDownTo(verticalScrollBar()->value());
    QListView::doItemsLayout();
}

// Until a layout gives the view its place, its width is the one Qt gives every new widget: the cards
// would be measured at a width they never show at, once for it and once more for the width the
// scroll bar leaves, besides those they show at, and their kept heights hold only a few widths.
bool ColumnCards::measureDownTo(int scrolled, int row)
{
    if (!testAttribute(Qt::WA_Resized))
        return false;
    const int reach = scrolled + std::max(window()->height(), viewport()->height());
    const int width = viewport()->width();
    const int kept = m_measuredRows;
    int rows = 0;
    int top = 0;
    while (rows < m_page.rowCount() && (top < reach || rows <= row || rows < kept))
        top += m_delegate.measuredRowHeight(m_page.index(rows++), width);
    const bool grew = rows > kept;
    m_measuredRows = rows;
    m_measuredBottom = top;
    return grew;
}

// A scroll that comes near the rows not measured yet measures them; one that goes past them lays
// the rows out again at once, so that no card shows at its estimated place, and one that went to
// the end stays there.
void ColumnCards::followScroll(int value)
{
    const bool beyond = value + viewport()->height() > m_measuredBottom;
    const bool atEnd = value == verticalScrollBar()->maximum();
    if (!measureDownTo(value))
        return;
    if (!beyond)
        return scheduleDelayedItemsLayout();
    layOutNow();
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ColumnCards::layOutNow()
{
    scheduleDelayedItemsLayout();
    executeDelayedItemsLayout();
}

// The row scrolled to and every row above it are measured first, so that it lands where it shows.
void ColumnCards::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.isValid() && measureDownTo(verticalScrollBar()->value(), index.row()))
        layOutNow();
    QListView::scrollTo(index, hint);
}

// A scroll bar that comes or goes changes the viewport's width without resizing the view, and card
// heights follow the width: the rows are laid out again at the new width.
void ColumnCards::updateGeometries()
{
    QListView::updateGeometries();
    if (viewport()->width() != m_laidOutWidth) {
        m_laidOutWidth = viewport()->width();
        scheduleDelayedItemsLayout();
    }
    const int height = fullHeight();
    if (height != m_contentHeight) {
        m_contentHeight = height;
        updateGeometry();
    }
    checkFooterInView();
}

void ColumnCards::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    m_footerCheck.schedule();
}

void ColumnCards::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    m_footerCheck.schedule();
}

void ColumnCards::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (m_targetedRow < 0)
        return;
    const QRect card = BoardCard::cardRect(visualRect(m_page.index(m_targetedRow)), m_targetedRow);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath line;
    line.addRoundedRect(QRectF(card.left(), card.top() - dropLineRise, card.width(), dropLineHeight), 1.5, 1.5);
    painter.fillPath(line, Theme::State::building.in(*this));
}

// Of the navigation, the cards draw the keyboard cursor's ring and the selection: only a change of
// those draws them again, not a new keyboard grid, which the board gives as it comes on screen.
void ColumnCards::followNavigation()
{
    if (m_state.navigation().keyboardCursor() == m_drawnCursor && shownSelection() == m_drawnSelection)
        return;
    m_drawnCursor = m_state.navigation().keyboardCursor();
    m_drawnSelection = shownSelection();
    viewport()->update();
}

std::string ColumnCards::shownSelection() const
{
    return m_state.navigation().showInspector() ? m_state.navigation().selectedTask() : std::string();
}

void ColumnCards::followPage()
{
    placeFooter();
    updateGeometry();
}

// The footer on the footer row takes each new page, and waits that page's own delay before asking
// for the next; a footer row without one gets a footer made for it.
void ColumnCards::placeFooter()
{
    if (!m_page.hasFooter()) {
        m_footer.clear();
        return;
    }
    const QModelIndex row = m_page.index(m_page.rowCount() - 1);
    if (m_footer && indexWidget(row) == m_footer) {
        if (m_footer->page() == m_page.page())
            return;
        m_footer->setPage(m_page.page());
        return m_footerCheck.schedule();
    }
    auto* footer = new ColumnPageFooter(m_page.page(), m_state.clock());
    connect(footer, &ColumnPageFooter::more, this, &ColumnCards::more);
    connect(footer, &ColumnPageFooter::all, this, &ColumnCards::all);
    if (m_footer && indexWidget(row) != m_footer)
        m_footer->deleteLater();
    setIndexWidget(row, footer);
    m_footer = footer;
    m_footerCheck.schedule();
}

// Asking where the footer's row is lays out every pending row. A change of the page, a resize or a
// show asks once the view has laid its rows out on its own, so a column built, given a new scope or
// resized lays its cards out once rather than once per change.
void ColumnCards::checkFooterInView()
{
    m_footerCheck.cancel();
    if (!m_footer)
        return;
    if (!isVisible())
        return m_footer->setInView(false);
    const QModelIndex row = m_page.index(m_page.rowCount() - 1);
    const QRect place = visualRect(row);
    m_footer->setInView(m_page.isFooter(row) && place.isValid() && viewport()->rect().intersects(place));
}

void ColumnCards::tellClicked(const QModelIndex& index, bool twice)
{
    const ZezuzozTask* task = m_page.task(index);
    if (!task)
        return;
    const std::string id = task->id;
    if (twice)
        m_clicks->doubleClicked(id);
    else
        m_clicks->clicked(id);
}

std::optional<TaskCard::Hit> ColumnCards::hitAt(QPoint point, QModelIndex* index) const
{
    *index = indexAt(point);
    if (!m_page.task(*index))
        return std::nullopt;
    const BoardCard card = m_delegate.card(*index);
    return card.card().hitAt(point, BoardCard::cardRect(visualRect(*index), index->row()));
}

// A press on something the card offers (its merge button) is the card's and no card click.
void ColumnCards::mouseReleaseEvent(QMouseEvent* event)
{
    QModelIndex index;
    if (event->button() == Qt::LeftButton)
        if (const std::optional<TaskCard::Hit> hit = hitAt(event->position().toPoint(), &index)) {
            m_delegate.card(index).card().press(*hit, m_state);
            viewport()->update();
            return event->accept();
        }
    QListView::mouseReleaseEvent(event);
}

void ColumnCards::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    const ZezuzozTask* task = m_page.task(index);
    if (!task)
        return event->ignore();
    const std::string id = task->id;
    const auto presenter = [this, id](TaskAction action) -> std::function<void()> { return [this, action, id] { perform(action, id); }; };
    TaskActionButtons menu(m_state, id, {presenter(TaskAction::cancel), presenter(TaskAction::rename), presenter(TaskAction::schedule), presenter(TaskAction::assign)},
                           this);
    menu.exec(event->globalPos());
    event->accept();
}

// Cancelling, renaming, scheduling and assigning open on the card; every other action goes to the state.
void ColumnCards::perform(TaskAction action, const std::string& id)
{
    const ZezuzozTask* task = m_state.taskSource().task(id);
    if (!task)
        return;
    const QRect anchor = cardRect(id);
    switch (action) {
    case TaskAction::cancel:
        m_presentations->open(TaskPresentation::confirmCancel, *task, anchor);
        return;
    case TaskAction::rename:
        m_presentations->open(TaskPresentation::rename, *task, anchor);
        return;
    case TaskAction::schedule:
        m_presentations->open(TaskPresentation::scheduling, *task, anchor);
        return;
    case TaskAction::assign:
        m_presentations->open(TaskPresentation::assigning, *task, anchor);
        return;
    default:
        m_state.palette().perform(action, id);
        return;
    }
}

// Another part of the app opens a task's schedule popover on its board card through the state.
void ColumnCards::followScheduling()
{
    const std::optional<std::string>& scheduling = m_state.popovers().schedulingTask();
    if (!scheduling || m_presentations->isOpen(TaskPresentation::scheduling) || m_page.row(*scheduling) < 0)
        return;
    if (const ZezuzozTask* task = m_state.taskSource().task(*scheduling))
        m_presentations->open(TaskPresentation::scheduling, *task, cardRect(*scheduling));
}

void ColumnCards::presentationClosed(TaskPresentation presentation)
{
    if (presentation == TaskPresentation::scheduling)
        m_state.popovers().setSchedulingTask(std::nullopt);
}

bool ColumnCards::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = m_page.task(index) ? m_delegate.card(index).card().helpAt(help->pos(), BoardCard::cardRect(visualRect(index), index.row())) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport());
    return true;
}

// Only what moves is drawn again: the rest of the cards stay as they were painted.
void ColumnCards::scheduleRedraw(const QRect& moving)
{
    m_moving += moving;
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    QTimer::singleShot(TaskCard::redrawInterval, this, [this] {
        m_redrawPending = false;
        viewport()->update(std::exchange(m_moving, QRegion()));
    });
}

void ColumnCards::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = event->button() == Qt::LeftButton && m_page.flags(index).testFlag(Qt::ItemIsDragEnabled) ? index : QModelIndex();
    m_pressedAt = event->position().toPoint();
    QListView::mousePressEvent(event);
}

void ColumnCards::mouseMoveEvent(QMouseEvent* event)
{
    const bool dragging = m_pressed.isValid() && event->buttons().testFlag(Qt::LeftButton) &&
                          (event->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance();
    if (!dragging)
        return QListView::mouseMoveEvent(event);
    setCurrentIndex(m_pressed);
    m_pressed = QModelIndex();
    startDrag(Qt::MoveAction);
}

void ColumnCards::startDrag(Qt::DropActions)
{
    const QModelIndex index = currentIndex();
    const ZezuzozTask* task = m_page.task(index);
    if (!task || !m_page.flags(index).testFlag(Qt::ItemIsDragEnabled))
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(task->id));
    drag->setPixmap(dragPicture(*task, index.row()));
    drag->exec(Qt::MoveAction);
}

QMimeData* ColumnCards::dragData(const std::string& id) const
{
    return BoardDrag::carrying(id);
}

QPixmap ColumnCards::dragPicture(const ZezuzozTask& task, int row) const
{
    const Board::CardRole role = Board::cardRole(m_page.column().column(), static_cast<std::size_t>(row), task);
    return BoardCard::dragPicture(m_state, task, role, dragPictureWidth, schemeOf(*this), devicePixelRatioF());
}

void ColumnCards::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void ColumnCards::dragMoveEvent(QDragMoveEvent* event)
{
    const std::optional<std::string> id = BoardDrag::taskID(event->mimeData());
    if (!id || !drop(*id, event->position().toPoint(), false)) {
        setTargetedRow(-1);
        setColumnTargeted(false);
        return event->ignore();
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ColumnCards::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargetedRow(-1);
    setColumnTargeted(false);
    event->accept();
}

void ColumnCards::dropEvent(QDropEvent* event)
{
    setTargetedRow(-1);
    setColumnTargeted(false);
    const std::optional<std::string> id = BoardDrag::taskID(event->mimeData());
    if (!id || !drop(*id, event->position().toPoint(), true))
        return event->ignore();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

std::optional<Board::CardDrop> ColumnCards::cardDropAt(const QModelIndex& index) const
{
    const ZezuzozTask* task = m_page.task(index);
    if (!task)
        return std::nullopt;
    const Board::CardRole role = Board::cardRole(m_page.column().column(), static_cast<std::size_t>(index.row()), *task);
    return role.draggable ? role.drop : std::nullopt;
}

bool ColumnCards::drop(const std::string& id, QPoint position, bool perform)
{
    const QModelIndex index = indexAt(position);
    if (const std::optional<Board::CardDrop> kind = cardDropAt(index)) {
        const ZezuzozTask& card = *m_page.task(index);
        const Board::DropResult result = Board::cardDrop(*kind, m_state.taskSource().task(id), card);
        setColumnTargeted(false);
        setTargetedRow(result.accepted && !perform ? index.row() : -1);
        if (perform && result.action)
            result.action->kind == Board::DropAction::Kind::queue ? m_state.operations().queue(result.action->id, result.action->before)
                                                                  : m_state.operations().rankDraft(result.action->id, result.action->before);
        return result.accepted;
    }
    setTargetedRow(-1);
    const bool taken = m_columnDrop && m_columnDrop(id, perform);
    setColumnTargeted(taken && !perform);
    return taken;
}

void ColumnCards::setTargetedRow(int row)
{
    if (row == m_targetedRow)
        return;
    m_targetedRow = row;
    viewport()->update();
}

void ColumnCards::setColumnTargeted(bool targeted)
{
    if (targeted == m_columnTargeted)
        return;
    m_columnTargeted = targeted;
    emit columnTargeted(targeted);
}

void ColumnCards::scrollToBottom()
{
    if (measureDownTo(verticalScrollBar()->value(), m_page.rowCount() - 1))
        scheduleDelayedItemsLayout();
    executeDelayedItemsLayout();
    m_demoScroll->stop();
    m_demoScroll->setStartValue(verticalScrollBar()->value());
    m_demoScroll->setEndValue(verticalScrollBar()->maximum());
    m_demoScroll->setEasingCurve(QEasingCurve::InOutQuad);
    m_demoScroll->setDuration(Motion::shared().duration(demoScrollDuration));
    m_demoScroll->start();
}
