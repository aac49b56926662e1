#include "OverviewRowsModel.h"

#include <TarvoZezuzoz/Views/Board/BoardDrag.h>

#include <unordered_set>

OverviewRowsModel::OverviewRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void OverviewRowsModel::setTasks(const std::vector<ZezuzozTask>& next)
{
    removeGone(next);
    for (int i = 0; i < int(next.size()); ++i) {
        const std::string& id = next[std::size_t(i)].id;
        if (i < int(m_tasks.size()) && m_tasks[std::size_t(i)].id == id) {
            if (!(m_tasks[std::size_t(i)] == next[std::size_t(i)])) {
                m_tasks[std::size_t(i)] = next[std::size_t(i)];
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        const int found = indexOf(id, i + 1);
        if (found >= 0) {
            beginMoveRows({}, found, found, {}, i);
            ZezuzozTask moved = std::move(m_tasks[std::size_t(found)]);
            m_tasks.erase(m_tasks.begin() + found);
            m_tasks.insert(m_tasks.begin() + i, std::move(moved));
            endMoveRows();
            if (!(m_tasks[std::size_t(i)] == next[std::size_t(i)])) {
                m_tasks[std::size_t(i)] = next[std::size_t(i)];
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        beginInsertRows({}, i, i);
        m_tasks.insert(m_tasks.begin() + i, next[std::size_t(i)]);
        endInsertRows();
    }
}

void OverviewRowsModel::removeGone(const std::vector<ZezuzozTask>& next)
{
    std::unordered_set<std::string> kept;
    for (const ZezuzozTask& task : next)
        kept.insert(task.id);
    for (int i = int(m_tasks.size()) - 1; i >= 0; --i) {
        if (kept.contains(m_tasks[std::size_t(i)].id))
            continue;
        beginRemoveRows({}, i, i);
        m_tasks.erase(m_tasks.begin() + i);
        endRemoveRows();
    }
}

int OverviewRowsModel::indexOf(const std::string& id, int from) const
{
    for (int i = from; i < int(m_tasks.size()); ++i)
        if (m_tasks[std::size_t(i)].id == id)
            return i;
    return -1;
}

int OverviewRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant OverviewRowsModel::data(const QModelIndex& index, int role) const
{
    const ZezuzozTask* shown = task(index.row());
    if (!shown || !index.isValid())
        return {};
    if (role == idRole)
        return QString::fromStdString(shown->id);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(shown->id + " " + shown->title);
    return {};
}

Qt::ItemFlags OverviewRowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && m_draggable)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList OverviewRowsModel::mimeTypes() const
{
    return {QString::fromLatin1(BoardDrag::taskType)};
}

QMimeData* OverviewRowsModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const ZezuzozTask* dragged = task(indexes.front().row());
    return dragged ? BoardDrag::carrying(dragged->id) : nullptr;
}

const ZezuzozTask* OverviewRowsModel::task(int row) const
{
    if (row < 0 || row >= int(m_tasks.size()))
        return nullptr;
    return &m_tasks[std::size_t(row)];
}
