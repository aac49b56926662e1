#include "TaskGroupsProxy.h"

#include "TaskFilterProxy.h"

#include <TarvoZezuzoz/Models/TaskList/RowRuns.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/State/TaskListModel.h>

#include <algorithm>
#include <utility>

namespace {

// A row's id and state read from its task, not through the item data's text: the grouping reads
// every row of the list on each change, and a goal page's switch changes thousands.
const ZezuzozTask* sourceTask(const QModelIndex& index)
{
    const auto* tasks = qobject_cast<const TaskFilterProxy*>(index.model());
    return tasks ? tasks->task(index) : nullptr;
}

std::string sourceID(const QModelIndex& index)
{
    const ZezuzozTask* task = sourceTask(index);
    return task ? task->id : std::string();
}

TaskState sourceState(const QModelIndex& index)
{
    const ZezuzozTask* task = sourceTask(index);
    return task ? task->state : TaskState{};
}

} // namespace

bool TaskGroupsProxy::Item::sameAs(const Item& other) const
{
    if (kind != other.kind)
        return false;
    return kind == Kind::header ? state == other.state : id == other.id;
}

TaskGroupsProxy::Places::Places(const std::vector<Item>& items)
{
    m_rows.reserve(items.size());
    for (std::size_t at = 0; at < items.size(); ++at) {
        const Item& item = items[at];
        if (item.kind == Kind::header)
            m_headers.emplace(item.state, static_cast<int>(at));
        else
            m_rows.emplace(item.id, static_cast<int>(at));
    }
}

std::optional<int> TaskGroupsProxy::Places::of(const Item& item) const
{
    if (item.kind == Kind::header) {
        const auto found = m_headers.find(item.state);
        return found == m_headers.end() ? std::nullopt : std::optional(found->second);
    }
    const auto found = m_rows.find(item.id);
    return found == m_rows.end() ? std::nullopt : std::optional(found->second);
}

TaskGroupsProxy::TaskGroupsProxy(TaskFilterProxy& tasks, QObject* parent) : QAbstractProxyModel(parent), m_tasks(tasks)
{
    QAbstractProxyModel::setSourceModel(&m_tasks);
    // A new filter moves its rows in as many runs as the goals' tasks interleave in the app's list;
    // the grouping follows once, when all of them have moved.
    const auto followRows = [this] {
        if (!m_tasks.isRefiltering())
            follow();
    };
    connect(&m_tasks, &QAbstractItemModel::rowsInserted, this, followRows);
    connect(&m_tasks, &QAbstractItemModel::rowsRemoved, this, followRows);
    connect(&m_tasks, &QAbstractItemModel::rowsMoved, this, followRows);
    connect(&m_tasks, &QAbstractItemModel::layoutChanged, this, followRows);
    connect(&m_tasks, &QAbstractItemModel::modelReset, this, followRows);
    connect(&m_tasks, &TaskFilterProxy::showsChanged, this, &TaskGroupsProxy::follow);
    connect(&m_tasks, &QAbstractItemModel::dataChanged, this, &TaskGroupsProxy::followChanged);
    indexSource();
    m_items = arranged();
    indexItems();
}

QModelIndex TaskGroupsProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TaskGroupsProxy::parent(const QModelIndex&) const
{
    return {};
}

int TaskGroupsProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

int TaskGroupsProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

Qt::ItemFlags TaskGroupsProxy::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

QModelIndex TaskGroupsProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= rowCount())
        return {};
    const Item& item = m_items[static_cast<std::size_t>(proxyIndex.row())];
    if (item.kind != Kind::row)
        return {};
    const auto found = m_sourceRows.find(item.id);
    return found == m_sourceRows.end() ? QModelIndex() : m_tasks.index(found->second.row, 0);
}

QModelIndex TaskGroupsProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != &m_tasks)
        return {};
    return rowOf(sourceID(sourceIndex));
}

bool TaskGroupsProxy::isHeader(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && m_items[static_cast<std::size_t>(index.row())].kind == Kind::header;
}

const ZezuzozTask* TaskGroupsProxy::task(const QModelIndex& index) const
{
    return m_tasks.task(mapToSource(index));
}

QModelIndex TaskGroupsProxy::rowOf(const std::string& id) const
{
    const auto found = m_itemRows.find(id);
    return found == m_itemRows.end() ? QModelIndex() : index(found->second, 0);
}

QModelIndex TaskGroupsProxy::headerOf(TaskState state) const
{
    const auto found = m_headerRows.find(state);
    return found == m_headerRows.end() ? QModelIndex() : index(found->second, 0);
}

std::vector<std::string> TaskGroupsProxy::keyboardOrder() const
{
    std::vector<std::string> ids;
    for (const Item& item : m_items)
        if (item.kind == Kind::row)
            ids.push_back(item.id);
    return ids;
}

QVariant TaskGroupsProxy::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return {};
    const Item& item = m_items[static_cast<std::size_t>(index.row())];
    switch (role) {
    case kindRole: return static_cast<int>(item.kind);
    case stateRole: return static_cast<int>(item.state);
    case countRole: return item.count;
    case idRole: return QString::fromStdString(item.id);
    case foldedRole: return m_folded.contains(item.state);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        if (item.kind == Kind::header) {
            const std::string_view name = label(item.state);
            return QString::fromUtf8(name.data(), qsizetype(name.size()));
        }
        const ZezuzozTask* shown = task(index);
        return shown ? QString::fromStdString(shown->title) : QVariant();
    }
    default: return {};
    }
}

void TaskGroupsProxy::setFolded(std::set<TaskState> folded)
{
    if (folded == m_folded)
        return;
    m_folded = std::move(folded);
    apply(arranged());
}

void TaskGroupsProxy::toggle(TaskState state)
{
    setFolded(TaskListRules::toggled(m_folded, state));
}

void TaskGroupsProxy::follow()
{
    indexSource();
    apply(arranged());
}

// A change in place is told as such; a task that changed state moves to its new group.
void TaskGroupsProxy::followChanged(const QModelIndex& first, const QModelIndex& last)
{
    std::vector<int> rows;
    for (int row = first.row(); row <= last.row(); ++row) {
        const QModelIndex source = m_tasks.index(row, 0);
        const std::string id = sourceID(source);
        const auto known = m_sourceRows.find(id);
        if (known == m_sourceRows.end() || known->second.state != sourceState(source))
            return follow();
        if (const QModelIndex shown = rowOf(id); shown.isValid())
            rows.push_back(shown.row());
    }
    for (const auto& [top, bottom] : rowRuns(std::move(rows)))
        emit dataChanged(index(top, 0), index(bottom, 0));
}

std::vector<TaskGroupsProxy::Item> TaskGroupsProxy::arranged() const
{
    const int count = m_tasks.rowCount();
    std::vector<std::string> ids;
    std::vector<TaskState> states;
    ids.reserve(static_cast<std::size_t>(count));
    states.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        const QModelIndex source = m_tasks.index(row, 0);
        ids.push_back(sourceID(source));
        states.push_back(sourceState(source));
    }
    std::vector<Item> items;
    for (const TaskListRules::Entry& entry : TaskListRules::entries(TaskListRules::groups(states), m_folded)) {
        if (entry.kind == TaskListRules::Entry::Kind::header)
            items.push_back({Kind::header, entry.state, {}, static_cast<int>(entry.value)});
        else
            items.push_back({Kind::row, entry.state, ids[entry.value], 0});
    }
    return items;
}

// Removals at the rows the views know, then insertions where the new items stand, then any other
// difference in order as one layout change; headers whose count or fold changed are told last.
void TaskGroupsProxy::apply(std::vector<Item> next)
{
    std::map<TaskState, int> counts;
    for (const Item& item : m_items)
        if (item.kind == Kind::header)
            counts.emplace(item.state, item.count);
    removeMissing(next);
    insertNew(next);
    reorder(std::move(next));
    std::vector<int> changed;
    for (std::size_t row = 0; row < m_items.size(); ++row) {
        const Item& item = m_items[row];
        if (item.kind != Kind::header)
            continue;
        if (const auto found = counts.find(item.state); found != counts.end() && found->second != item.count)
            changed.push_back(static_cast<int>(row));
    }
    for (const auto& [top, bottom] : rowRuns(std::move(changed)))
        emit dataChanged(index(top, 0), index(bottom, 0));
    emit arrangementChanged();
}

void TaskGroupsProxy::removeMissing(const std::vector<Item>& next)
{
    const Places kept(next);
    std::vector<int> rows;
    for (std::size_t row = 0; row < m_items.size(); ++row)
        if (!kept.of(m_items[row]))
            rows.push_back(static_cast<int>(row));
    if (rows.empty())
        return;
    const auto ranges = rowRuns(std::move(rows));
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        beginRemoveRows(QModelIndex(), range->first, range->second);
        m_items.erase(m_items.begin() + range->first, m_items.begin() + range->second + 1);
        endRemoveRows();
    }
    indexItems();
}

void TaskGroupsProxy::insertNew(const std::vector<Item>& next)
{
    std::vector<int> targets;
    for (std::size_t at = 0; at < next.size(); ++at)
        if (!holds(next[at]))
            targets.push_back(static_cast<int>(at));
    if (targets.empty())
        return;
    for (const auto& [first, last] : rowRuns(std::move(targets))) {
        const int at = std::min(first, rowCount());
        beginInsertRows(QModelIndex(), at, at + (last - first));
        m_items.insert(m_items.begin() + at, next.begin() + first, next.begin() + last + 1);
        endInsertRows();
    }
    indexItems();
}

void TaskGroupsProxy::reorder(std::vector<Item> next)
{
    const bool sameOrder = std::equal(m_items.begin(), m_items.end(), next.begin(), next.end(),
                                      [](const Item& a, const Item& b) { return a.sameAs(b); });
    if (sameOrder) {
        m_items = std::move(next);
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const Places places(next);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& moved : before) {
        const std::optional<int> found = places.of(m_items[static_cast<std::size_t>(moved.row())]);
        after.push_back(found ? index(*found, 0) : QModelIndex());
    }
    m_items = std::move(next);
    indexItems();
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TaskGroupsProxy::indexItems()
{
    m_itemRows.clear();
    m_headerRows.clear();
    m_itemRows.reserve(m_items.size());
    for (std::size_t row = 0; row < m_items.size(); ++row) {
        const Item& item = m_items[row];
        if (item.kind == Kind::header)
            m_headerRows.emplace(item.state, static_cast<int>(row));
        else
            m_itemRows.emplace(item.id, static_cast<int>(row));
    }
}

bool TaskGroupsProxy::holds(const Item& item) const
{
    return item.kind == Kind::header ? m_headerRows.contains(item.state) : m_itemRows.contains(item.id);
}

void TaskGroupsProxy::indexSource()
{
    m_sourceRows.clear();
    const int count = m_tasks.rowCount();
    m_sourceRows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        const QModelIndex source = m_tasks.index(row, 0);
        m_sourceRows.emplace(sourceID(source), SourceRow{row, sourceState(source)});
    }
}
