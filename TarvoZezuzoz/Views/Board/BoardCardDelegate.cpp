#include "BoardCardDelegate.h"

#include "BoardCard.h"
#include "BoardColumnProxy.h"
#include "BoardPageModel.h"
#include "ColumnCards.h"

#include <TarvoZezuzoz/State/AppState.h>

#include <QAbstractItemView>
#include <QPainter>

namespace {

const BoardPageModel* boardPageOf(const QModelIndex& index)
{
    return qobject_cast<const BoardPageModel*>(index.model());
}

// Every row takes the viewport's whole width, so card heights follow the column's width.
int boardRowWidth(const QStyleOptionViewItem& option)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

} // namespace

BoardCardDelegate::BoardCardDelegate(AppState& state, QObject* parent) : QStyledItemDelegate(parent), m_state(state) {}

void BoardCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const BoardPageModel* page = boardPageOf(index);
    const ZezuzozTask* task = page ? page->task(index) : nullptr;
    if (!task)
        return;
    const BoardCard card(m_state, *task, Board::cardRole(page->column().column(), static_cast<std::size_t>(index.row()), *task));
    card.paint(*painter, option.rect, index.row(), schemeOf(option.palette));
    if (const std::optional<QRect> moving = card.card().movingRect(BoardCard::cardRect(option.rect, index.row())))
        emit animating(option.widget, *moving);
}

QSize BoardCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = boardRowWidth(option);
    return {width, rowHeight(option, index, width)};
}

void BoardCardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    editor->setGeometry(BoardCard::cardRect(option.rect, index.row()));
}

BoardCard BoardCardDelegate::card(const QModelIndex& index) const
{
    const BoardPageModel* page = boardPageOf(index);
    const ZezuzozTask* task = page ? page->task(index) : nullptr;
    if (!task)
        return BoardCard(m_state, ZezuzozTask::none(), {});
    return BoardCard(m_state, *task, Board::cardRole(page->column().column(), static_cast<std::size_t>(index.row()), *task));
}

int BoardCardDelegate::rowHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const
{
    const auto* cards = qobject_cast<const ColumnCards*>(option.widget);
    return rowHeight(index, width, !cards || index.row() < cards->measuredRows());
}

int BoardCardDelegate::measuredRowHeight(const QModelIndex& index, int width) const
{
    return rowHeight(index, width, true);
}

int BoardCardDelegate::rowHeight(const QModelIndex& index, int width, bool measured) const
{
    const BoardPageModel* page = boardPageOf(index);
    if (!page)
        return 0;
    const int margins = BoardCard::topMargin(index.row()) + BoardCard::margin;
    if (page->isFooter(index))
        return footerHeight + margins;
    const ZezuzozTask* task = page->task(index);
    if (!task)
        return 0;
    const int cardWidth = width - 2 * BoardCard::margin;
    if (!measured)
        return m_heights.estimatedHeight(*task, cardWidth) + margins;
    const Board::CardRole role = Board::cardRole(page->column().column(), static_cast<std::size_t>(index.row()), *task);
    return m_heights.cardHeight(m_state, *task, role, cardWidth) + margins;
}
