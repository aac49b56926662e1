#include "BoardColumnProxy.h"

#include "BoardScopeModel.h"

BoardColumnProxy::BoardColumnProxy(BoardScopeModel& tasks, Board::ColumnID column, QObject* parent)
    : QSortFilterProxyModel(parent), m_tasks(tasks), m_column(column)
{
    setDynamicSortFilter(true);
    setSourceModel(&tasks);
    if (Board::isRanked(m_column))
        sort(0);
}

const ZezuzozTask* BoardColumnProxy::task(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return m_tasks.task(mapToSource(index));
}

bool BoardColumnProxy::holds(const std::string& id) const
{
    const int row = m_tasks.row(id);
    return row >= 0 && mapFromSource(m_tasks.index(row, 0)).isValid();
}

bool BoardColumnProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return m_tasks.column(sourceRow) == m_column;
}

// Ties keep the scope's order, so equal ranks never swap places between two sorts.
bool BoardColumnProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const ZezuzozTask* a = m_tasks.task(left);
    const ZezuzozTask* b = m_tasks.task(right);
    if (!a || !b)
        return left.row() < right.row();
    if (Board::ranksBefore(m_column, *a, *b))
        return true;
    if (Board::ranksBefore(m_column, *b, *a))
        return false;
    return left.row() < right.row();
}
