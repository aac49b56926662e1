#include "TaskFilterProxy.h"

#include <TarvoZezuzoz/State/TaskListModel.h>

TaskFilterProxy::TaskFilterProxy(TaskListModel& tasks, QObject* parent) : QSortFilterProxyModel(parent), m_tasks(tasks)
{
    setDynamicSortFilter(true);
    setSourceModel(&m_tasks);
}

void TaskFilterProxy::setShows(Shows shows, bool anotherList)
{
    m_shows = std::move(shows);
    m_refiltering = true;
    invalidateRowsFilter();
    m_refiltering = false;
    emit showsChanged(anotherList);
}

const ZezuzozTask* TaskFilterProxy::task(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return m_tasks.task(mapToSource(index));
}

bool TaskFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!m_shows)
        return false;
    const ZezuzozTask* shown = m_tasks.task(m_tasks.index(sourceRow, 0, sourceParent));
    return shown && m_shows(*shown);
}
