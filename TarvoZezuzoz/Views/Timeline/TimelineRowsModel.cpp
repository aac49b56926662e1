#include "TimelineRowsModel.h"

#include <string_view>
#include <unordered_set>

TimelineRowsModel::TimelineRowsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

TimelineRow TimelineRowRef::row() const
{
    TimelineRow made{entry->entry(), {}, last, replying};
    if (replies)
        for (const Comment* reply : *replies)
            made.replies.push_back(*reply);
    return made;
}

bool TimelineRowRef::shows(const TimelineRow& shown) const
{
    if (shown.last != last || shown.replying != replying || !entry->shows(shown.entry))
        return false;
    const std::size_t count = replies ? replies->size() : 0;
    if (shown.replies.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!(shown.replies[i] == *(*replies)[i]))
            return false;
    return true;
}

void TimelineRowsModel::setRows(const std::vector<TimelineRowRef>& rows)
{
    if (m_rows.empty() && !rows.empty()) {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows.reserve(rows.size());
        for (const TimelineRowRef& row : rows)
            m_rows.push_back(row.row());
        endInsertRows();
        return;
    }
    removeLost(rows);
    for (std::size_t at = 0; at < rows.size(); ++at)
        placeAt(int(at), rows[at]);
}

void TimelineRowsModel::removeLost(const std::vector<TimelineRowRef>& rows)
{
    std::unordered_set<std::string_view> kept;
    kept.reserve(rows.size());
    for (const TimelineRowRef& row : rows)
        kept.insert(row.key());
    for (int at = int(m_rows.size()) - 1; at >= 0; --at) {
        if (kept.contains(m_rows[std::size_t(at)].key()))
            continue;
        beginRemoveRows({}, at, at);
        m_rows.erase(m_rows.begin() + at);
        endRemoveRows();
    }
}

// Every row before `at` already holds its new entry; the one for `at` is changed in place, moved up
// from further down, or inserted.
void TimelineRowsModel::placeAt(int at, const TimelineRowRef& row)
{
    const bool inPlace = at < int(m_rows.size()) && m_rows[std::size_t(at)].key() == row.key();
    const int found = inPlace ? at : rowOf(row.key());
    if (found < 0) {
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, row.row());
        endInsertRows();
        return;
    }
    if (found != at) {
        beginMoveRows({}, found, found, {}, at);
        TimelineRow moved = std::move(m_rows[std::size_t(found)]);
        m_rows.erase(m_rows.begin() + found);
        m_rows.insert(m_rows.begin() + at, std::move(moved));
        endMoveRows();
    }
    if (row.shows(m_rows[std::size_t(at)]))
        return;
    m_rows[std::size_t(at)] = row.row();
    emit dataChanged(index(at), index(at));
}

const TimelineRow* TimelineRowsModel::rowAt(const QModelIndex& index)
{
    const auto* model = qobject_cast<const TimelineRowsModel*>(index.model());
    if (!model || index.row() < 0 || index.row() >= int(model->m_rows.size()))
        return nullptr;
    return &model->m_rows[std::size_t(index.row())];
}

int TimelineRowsModel::rowOf(const std::string& key) const
{
    for (std::size_t at = 0; at < m_rows.size(); ++at)
        if (m_rows[at].key() == key)
            return int(at);
    return -1;
}

int TimelineRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TimelineRowsModel::data(const QModelIndex& index, int role) const
{
    const TimelineRow* row = rowAt(index);
    if (!row || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const TimelineEntries::Entry& entry = row->entry;
    if (const Comment* comment = entry.comment())
        return QString::fromStdString(comment->author.name + ": " + comment->text);
    if (const ChangeRequest* request = entry.request())
        return QString::fromStdString(request->author.name + ": " + request->text);
    if (const ActivityItem* line = entry.event())
        return QString::fromStdString(line->who + " " + line->text);
    return QStringLiteral("Memories");
}
