#include "OverviewRowsModel.h"

#include <TarvoZezuzoz/Views/Board/BoardDrag.h>

#include <algorithm>
#include <unordered_set>

OverviewRowsModel::OverviewRowsModel(Lookup lookup, QObject* parent) : QAbstractListModel(parent), m_lookup(std::move(lookup)) {}

void OverviewRowsModel::setIDs(const std::vector<std::string>& next)
{
    removeGone(next);
    for (int i = 0; i < int(next.size()); ++i) {
        const std::string& id = next[std::size_t(i)];
        if (i < int(m_ids.size()) && m_ids[std::size_t(i)] == id)
            continue;
        const int found = indexOf(id, i + 1);
        if (found >= 0) {
            beginMoveRows({}, found, found, {}, i);
            std::rotate(m_ids.begin() + i, m_ids.begin() + found, m_ids.begin() + found + 1);
            endMoveRows();
            continue;
        }
        beginInsertRows({}, i, i);
        m_ids.insert(m_ids.begin() + i, id);
        endInsertRows();
    }
    if (!m_ids.empty())
        emit dataChanged(index(0), index(int(m_ids.size()) - 1));
}

void OverviewRowsModel::resetIDs(const std::vector<std::string>& ids)
{
    beginResetModel();
    m_ids = ids;
    endResetModel();
}

void OverviewRowsModel::apply(const OverviewGrouping::RowChange& change)
{
    using Kind = OverviewGrouping::RowChange::Kind;
    switch (change.kind) {
    case Kind::inserted:
        beginInsertRows({}, change.row, change.row);
        m_ids.insert(m_ids.begin() + change.row, change.id);
        endInsertRows();
        return;
    case Kind::removed:
        beginRemoveRows({}, change.row, change.row);
        m_ids.erase(m_ids.begin() + change.row);
        endRemoveRows();
        return;
    case Kind::moved: {
        // The destination counts the rows as they stand before the move.
        beginMoveRows({}, change.row, change.row, {}, change.to > change.row ? change.to + 1 : change.to);
        const std::string id = m_ids[std::size_t(change.row)];
        m_ids.erase(m_ids.begin() + change.row);
        m_ids.insert(m_ids.begin() + change.to, id);
        endMoveRows();
        emit dataChanged(index(change.to), index(change.to));
        return;
    }
    case Kind::changed: emit dataChanged(index(change.row), index(change.row)); return;
    }
}

void OverviewRowsModel::removeGone(const std::vector<std::string>& next)
{
    const std::unordered_set<std::string_view> kept(next.begin(), next.end());
    for (int i = int(m_ids.size()) - 1; i >= 0; --i) {
        if (kept.contains(m_ids[std::size_t(i)]))
            continue;
        beginRemoveRows({}, i, i);
        m_ids.erase(m_ids.begin() + i);
        endRemoveRows();
    }
}

int OverviewRowsModel::indexOf(const std::string& id, int from) const
{
    if (from >= int(m_ids.size()))
        return -1;
    const auto found = std::find(m_ids.begin() + from, m_ids.end(), id);
    return found == m_ids.end() ? -1 : int(found - m_ids.begin());
}

int OverviewRowsModel::rowOf(std::string_view id) const
{
    const auto found = std::ranges::find(m_ids, id);
    return found == m_ids.end() ? -1 : int(found - m_ids.begin());
}

int OverviewRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant OverviewRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_ids.size()))
        return {};
    const std::string& id = m_ids[std::size_t(index.row())];
    if (role == idRole)
        return QString::fromStdString(id);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const ZezuzozTask* shown = task(index.row());
    return shown ? QString::fromStdString(id + " " + shown->title) : QString::fromStdString(id);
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
    if (indexes.isEmpty() || !task(indexes.front().row()))
        return nullptr;
    return BoardDrag::carrying(m_ids[std::size_t(indexes.front().row())]);
}

const ZezuzozTask* OverviewRowsModel::task(int row) const
{
    if (row < 0 || row >= int(m_ids.size()))
        return nullptr;
    return m_lookup(m_ids[std::size_t(row)]);
}
