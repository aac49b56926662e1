#include "BoardPageModel.h"

#include "BoardColumnProxy.h"
#include "BoardDrag.h"

#include <TarvoZezuzoz/State/TaskListModel.h>

#include <QMimeData>

BoardPageModel::BoardPageModel(BoardColumnProxy& column, QObject* parent) : QAbstractListModel(parent), m_column(column)
{
    m_total = sourceRows();
    m_shown = wanted();
    m_footer = sourceRows() > m_shown;
    connect(&column, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) { sourceInserted(first, last); });
    connect(&column, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) { sourceRemoved(first, last); });
    connect(&column, &QAbstractItemModel::dataChanged, this, &BoardPageModel::sourceChanged);
    connect(&column, &QAbstractItemModel::layoutAboutToBeChanged, this, &BoardPageModel::beforeLayout);
    connect(&column, &QAbstractItemModel::layoutChanged, this, [this] { afterLayout(false); });
    connect(&column, &QAbstractItemModel::modelAboutToBeReset, this, &BoardPageModel::beforeLayout);
    connect(&column, &QAbstractItemModel::modelReset, this, [this] { afterLayout(true); });
}

std::size_t BoardPageModel::sourceRows() const
{
    return static_cast<std::size_t>(m_column.rowCount());
}

void BoardPageModel::setLimit(std::size_t limit)
{
    if (limit == m_limit)
        return;
    const Board::Page before = page();
    m_limit = limit;
    fillToLimit();
    syncFooter();
    tellPage(before);
}

Board::Page BoardPageModel::page() const
{
    return {m_shown, m_total};
}

bool BoardPageModel::isFooter(const QModelIndex& index) const
{
    return m_footer && index.isValid() && index.model() == this && static_cast<std::size_t>(index.row()) == m_shown;
}

const ZezuzozTask* BoardPageModel::task(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_shown)
        return nullptr;
    return m_column.task(index.row());
}

int BoardPageModel::row(const std::string& id) const
{
    for (std::size_t row = 0; row < m_shown; ++row)
        if (const ZezuzozTask* shown = m_column.task(static_cast<int>(row)); shown && shown->id == id)
            return static_cast<int>(row);
    return -1;
}

int BoardPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown + (m_footer ? 1 : 0));
}

QVariant BoardPageModel::data(const QModelIndex& index, int role) const
{
    if (role == footerRole)
        return isFooter(index);
    if (!task(index))
        return {};
    return m_column.data(m_column.index(index.row(), 0), role);
}

Qt::ItemFlags BoardPageModel::flags(const QModelIndex& index) const
{
    if (!task(index))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_draggable)
        shown |= Qt::ItemIsDragEnabled;
    return shown;
}

QStringList BoardPageModel::mimeTypes() const
{
    return {QString::fromLatin1(BoardDrag::taskType)};
}

QMimeData* BoardPageModel::mimeData(const QModelIndexList& indexes) const
{
    for (const QModelIndex& index : indexes)
        if (const ZezuzozTask* dragged = task(index))
            return BoardDrag::carrying(dragged->id);
    return nullptr;
}

// Rows that come in before the end of the page push the page's last rows out; rows that come in at
// the end of a page that was not full fill it.
void BoardPageModel::sourceInserted(int first, int last)
{
    const Board::Page before = page();
    const auto from = static_cast<std::size_t>(first);
    if (from < m_shown) {
        const std::size_t until = std::min(static_cast<std::size_t>(last), m_limit - 1);
        beginInsertRows({}, first, static_cast<int>(until));
        m_shown += until - from + 1;
        endInsertRows();
    }
    fillToLimit();
    syncFooter();
    tellPage(before);
}

void BoardPageModel::sourceRemoved(int first, int last)
{
    const Board::Page before = page();
    const auto from = static_cast<std::size_t>(first);
    if (from < m_shown) {
        const std::size_t until = std::min(static_cast<std::size_t>(last), m_shown - 1);
        beginRemoveRows({}, first, static_cast<int>(until));
        m_shown -= until - from + 1;
        endRemoveRows();
    }
    fillToLimit();
    syncFooter();
    tellPage(before);
}

void BoardPageModel::sourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (m_shown == 0 || static_cast<std::size_t>(topLeft.row()) >= m_shown)
        return;
    const int last = std::min(bottomRight.row(), static_cast<int>(m_shown) - 1);
    emit dataChanged(index(topLeft.row()), index(last), roles);
}

// A new order of the column keeps the page's length; the views' persistent rows follow their tasks,
// and a task that left the page loses its row. A column that starts over leaves no card's row: its
// tasks' indexes are all gone.
void BoardPageModel::beforeLayout()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_layoutMarks.clear();
    for (const QModelIndex& own : persistentIndexList())
        m_layoutMarks.push_back({QPersistentModelIndex(own), task(own) ? QPersistentModelIndex(m_column.index(own.row(), 0)) : QPersistentModelIndex(), isFooter(own)});
}

void BoardPageModel::afterLayout(bool always)
{
    const Board::Page before = page();
    const bool footerBefore = m_footer;
    m_shown = wanted();
    m_footer = sourceRows() > m_shown;
    QModelIndexList from;
    QModelIndexList to;
    for (const LayoutMark& mark : m_layoutMarks) {
        const bool stays = mark.source.isValid() && static_cast<std::size_t>(mark.source.row()) < m_shown;
        const bool footer = mark.footer && m_footer;
        from.push_back(QModelIndex(mark.own));
        to.push_back(stays ? index(mark.source.row()) : footer ? index(static_cast<int>(m_shown)) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    m_layoutMarks.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    m_total = sourceRows();
    if (always || page() != before || footerBefore != m_footer)
        emit pageChanged();
}

void BoardPageModel::fillToLimit()
{
    const std::size_t target = wanted();
    if (target > m_shown) {
        beginInsertRows({}, static_cast<int>(m_shown), static_cast<int>(target - 1));
        m_shown = target;
        endInsertRows();
    } else if (target < m_shown) {
        beginRemoveRows({}, static_cast<int>(target), static_cast<int>(m_shown - 1));
        m_shown = target;
        endRemoveRows();
    }
}

void BoardPageModel::syncFooter()
{
    const bool wantsFooter = sourceRows() > m_shown;
    if (wantsFooter == m_footer)
        return;
    const int at = static_cast<int>(m_shown);
    if (wantsFooter) {
        beginInsertRows({}, at, at);
        m_footer = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, at, at);
        m_footer = false;
        endRemoveRows();
    }
}

void BoardPageModel::tellPage(const Board::Page& before)
{
    m_total = sourceRows();
    if (page() != before)
        emit pageChanged();
}
