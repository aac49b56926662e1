#include "MemoryListView.h"

#include "MemoryRowDelegate.h"
#include "MemoryRows.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>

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

// The page scrolls, not the list: a row the keyboard moved to is brought into the page's view.
void MemoryListView::revealInPage(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* page = qobject_cast<QScrollArea*>(up); page && page->widget()) {
            const QRect row = visualRect(index);
            const QPoint centre = viewport()->mapTo(page->widget(), row.center());
            page->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 8);
            return;
        }
}
