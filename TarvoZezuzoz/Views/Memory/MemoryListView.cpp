#include "MemoryListView.h"

#include "MemoryRowDelegate.h"
#include "MemoryRows.h"

#include <TarvoZezuzoz/Models/Memory/ReadingAnchor.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

MemoryListView::MemoryListView(MemoryRows& rows, MemoryRowDelegate& delegate, QWidget* parent)
    : QListView(parent), m_rows(rows), m_delegate(delegate)
{
    setModel(&rows);
    setItemDelegate(&delegate);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

int MemoryListView::rowsHeight() const
{
    int height = 0;
    for (const MemoryLine& line : m_rows.lines())
        height += MemoryRowLayout::height(line, m_delegate.width());
    return height;
}

std::vector<int> MemoryListView::rowHeights() const
{
    std::vector<int> heights;
    heights.reserve(m_rows.lines().size());
    for (const MemoryLine& line : m_rows.lines())
        heights.push_back(MemoryRowLayout::height(line, m_delegate.width()));
    return heights;
}

// The heights are those of the rows as they are now, whether or not the list has laid them out yet.
void MemoryListView::holdReadRow()
{
    const QScrollArea* page = this->page();
    if (!page)
        return;
    followPage(*page);
    // A row the page is still on its way to hold stays held: the page shows a place between.
    if (m_read && !m_read->reached)
        return;
    m_read.reset();
    // With the list's top in view nothing is read into, and no row's height is needed.
    const int top = viewTop(*page);
    if (top <= 0)
        return;
    if (const std::optional<ReadingAnchor::Read> read = ReadingAnchor::rowAtTop(rowHeights(), top))
        m_read = ReadRow{m_rows.line(int(read->row)).key(), read->into, true};
}

void MemoryListView::keepReadRow()
{
    QScrollArea* page = this->page();
    const int row = m_read && page ? m_rows.rowOf(m_read->id) : -1;
    if (row < 0) {
        m_read.reset();
        return;
    }
    const int shift = ReadingAnchor::topOf(rowHeights(), std::size_t(row)) + m_read->into - viewTop(*page);
    QScrollBar& bar = *page->verticalScrollBar();
    const int wanted = bar.value() + shift;
    bar.setValue(wanted);
    m_read->reached = bar.value() == wanted;
}

QScrollArea* MemoryListView::page() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* page = qobject_cast<QScrollArea*>(up); page && page->widget())
            return page;
    return nullptr;
}

int MemoryListView::viewTop(const QScrollArea& page) const
{
    return mapFrom(page.viewport(), QPoint(0, 0)).y();
}

// The page grows or shrinks with the rows after they changed: the held row is kept each time. The
// person's own scrolling lets it go.
void MemoryListView::followPage(const QScrollArea& page)
{
    QScrollBar* bar = page.verticalScrollBar();
    if (m_pageBar == bar)
        return;
    if (m_pageBar)
        disconnect(m_pageBar, nullptr, this, nullptr);
    m_pageBar = bar;
    connect(bar, &QScrollBar::rangeChanged, this, &MemoryListView::keepReadRow);
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_read.reset(); });
}

void MemoryListView::copyText(const MemoryLine& line) const
{
    QApplication::clipboard()->setText(QString::fromStdString(line.memory().text));
}

// Only the rows whose hovered action or link changed are drawn again.
void MemoryListView::hover(QPoint at)
{
    const QModelIndex index = indexAt(at);
    const MemoryLine* line = MemoryRows::lineAt(index);
    const std::optional<MemoryPiece> piece = line ? m_delegate.pieceAt(*line, visualRect(index), at) : std::nullopt;
    const std::optional<QRectF> hovered = piece ? std::optional(piece->rect) : std::nullopt;
    if (hovered == m_delegate.hoveredPiece() && (!hovered || index == m_delegate.hoveredRow()))
        return;
    viewport()->update(visualRect(m_delegate.hoveredRow()));
    m_delegate.setHovered(index, hovered);
    viewport()->setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update(visualRect(index));
}

void MemoryListView::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    hover(event->position().toPoint());
}

void MemoryListView::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    viewport()->update(visualRect(m_delegate.hoveredRow()));
    m_delegate.setHovered({}, std::nullopt);
    viewport()->unsetCursor();
}

void MemoryListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const MemoryLine* line = MemoryRows::lineAt(index);
    if (event->button() != Qt::LeftButton || !line)
        return;
    const std::optional<MemoryPiece> piece = m_delegate.pieceAt(*line, visualRect(index), at);
    if (!piece)
        return;
    // The click may change the rows: what it acts on is copied first.
    const std::string id = line->key();
    if (piece->kind == MemoryPiece::Kind::task)
        emit taskClicked(piece->text.toStdString());
    else
        emit actionClicked(id, piece->action);
}

// The row under the pointer, or the current row when the menu key asked.
void MemoryListView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    const MemoryLine* line = MemoryRows::lineAt(index);
    if (!line)
        return event->ignore();
    setCurrentIndex(index);
    const Wire::Memory memory = line->memory();
    QMenu menu(this);
    for (const MemoryRowRules::Action action : MemoryRowRules::actions(memory.status))
        connect(menu.addAction(MemoryRowLayout::title(action)), &QAction::triggered, this,
                [this, id = memory.id, action] { emit actionClicked(id, action); });
    if (const std::optional<std::string>& task = memory.source.task)
        connect(menu.addAction(QStringLiteral("Open ") + QString::fromStdString(*task)), &QAction::triggered, this,
                [this, task = *task] { emit taskClicked(task); });
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Copy Text")), &QAction::triggered, this, [this, kept = *line] { copyText(kept); });
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : viewport()->mapToGlobal(visualRect(index).center());
    menu.exec(at);
}

void MemoryListView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (const MemoryLine* line = MemoryRows::lineAt(currentIndex()))
            copyText(*line);
        return;
    }
    QListView::keyPressEvent(event);
}

void MemoryListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    if (!m_delegate.setWidth(viewport()->width()))
        return;
    scheduleDelayedItemsLayout();
    emit widthChanged();
}

void MemoryListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (hasFocus())
        revealInPage(current);
}

// A row's height follows what it shows (its text, its open editor): the rows are placed again.
void MemoryListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    scheduleDelayedItemsLayout();
}

// The page scrolls, not the list: a row the keyboard moved to is brought into the page's view, where
// the person reads now.
void MemoryListView::revealInPage(const QModelIndex& index)
{
    QScrollArea* page = this->page();
    if (!index.isValid() || !page)
        return;
    m_read.reset();
    const QRect row = visualRect(index);
    const QPoint centre = viewport()->mapTo(page->widget(), row.center());
    page->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 8);
}
