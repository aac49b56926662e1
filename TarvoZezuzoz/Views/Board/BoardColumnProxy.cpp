#include "BoardColumnProxy.h"

#include <TarvoZezuzoz/State/TaskListModel.h>

BoardColumnProxy::BoardColumnProxy(TaskListModel& tasks, Board::ColumnID column, Board::PendingMergeTest pendingMerge, QObject* parent)
    : QSortFilterProxyModel(parent), m_tasks(tasks), m_column(column), m_pendingMerge(std::move(pendingMerge))
{
    setDynamicSortFilter(true);
    setSourceModel(&tasks);
    if (Board::isRanked(m_column))
        sort(0);
}

void BoardColumnProxy::setScope(const GoalTaskScope& scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    invalidateFilter();
}

void BoardColumnProxy::pendingMergeChanged()
{
    if (m_column == Board::ColumnID::pendingMerge() || m_column.is(TaskState::reviewing))
        invalidateFilter();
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

// The column's own rule goes first: it turns most of the tasks away on their state alone, before the
// scope compares their goal's id. Its pending-merge test assesses a task's risk, so it asks only of
// the tasks in scope: the others are turned away by the scope in the end whatever it says.
bool BoardColumnProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!m_scope)
        return false;
    const ZezuzozTask* shown = m_tasks.task(m_tasks.index(sourceRow, 0, sourceParent));
    const auto pendingInScope = [this](const ZezuzozTask& task) { return m_scope->shows(task) && m_pendingMerge(task); };
    return shown && Board::belongsTo(*shown, m_column, pendingInScope) && m_scope->shows(*shown);
}

// Ties keep the model's order, so equal ranks never swap places between two sorts.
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
