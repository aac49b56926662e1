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
    connect(&m_tasks, &TaskFilterProxy::showsChanged, this, [this](bool anotherList) { anotherList ? startOver() : follow(); });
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
    return item.sourceRow < 0 ? QModelIndex() : m_tasks.index(item.sourceRow, 0);
}

QModelIndex TaskGroupsProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != &m_tasks)
        return {};
    const auto sourceRow = static_cast<std::size_t>(sourceIndex.row());
    const int row = sourceRow < m_itemOfSource.size() ? m_itemOfSource[sourceRow] : -1;
    const ZezuzozTask* task = sourceTask(sourceIndex);
    if (row < 0 || !task || m_items[static_cast<std::size_t>(row)].id != task->id)
        return {};
    return index(row, 0);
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
    const auto found = std::ranges::find_if(m_items, [&](const Item& item) { return item.kind == Kind::row && item.id == id; });
    return found == m_items.end() ? QModelIndex() : index(static_cast<int>(found - m_items.begin()), 0);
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

// Nothing of the last list stays that a person holds (its folds start over with it): the views take
// the new one whole, where row by row they would first lose every row and then meet each new one,
// thousands on a goal page.
void TaskGroupsProxy::startOver()
{
    beginResetModel();
    indexSource();
    arrangeInto(m_items);
    indexItems();
    endResetModel();
    emit arrangementChanged();
}

// A change in place is told as such; a task that changed state moves to its new group.
void TaskGroupsProxy::followChanged(const QModelIndex& first, const QModelIndex& last)
{
    std::vector<int> rows;
    for (int row = first.row(); row <= last.row(); ++row) {
        const QModelIndex source = m_tasks.index(row, 0);
        const ZezuzozTask* task = sourceTask(source);
        const auto at = static_cast<std::size_t>(row);
        if (!task || at >= m_sourceRows.size() || m_sourceRows[at].id != task->id || m_sourceRows[at].state != task->state)
            return follow();
        if (const QModelIndex shown = mapFromSource(source); shown.isValid())
            rows.push_back(shown.row());
    }
    for (const auto& [top, bottom] : rowRuns(std::move(rows)))
        emit dataChanged(index(top, 0), index(bottom, 0));
}

// Arranged from the source's rows as last indexed, so that a new list walks the source once.
std::vector<TaskGroupsProxy::Item> TaskGroupsProxy::arranged() const
{
    std::vector<Item> items;
    arrangeInto(items);
    return items;
}

// Each item is written over the one `items` held there, its id in the room that one's had.
void TaskGroupsProxy::arrangeInto(std::vector<Item>& items) const
{
    std::vector<TaskState> states;
    states.reserve(m_sourceRows.size());
    for (const SourceRow& row : m_sourceRows)
        states.push_back(row.state);
    const std::vector<TaskListRules::Entry> entries = TaskListRules::entries(TaskListRules::groups(states), m_folded);
    items.resize(entries.size());
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const TaskListRules::Entry& entry = entries[at];
        Item& item = items[at];
        item.state = entry.state;
        if (entry.kind == TaskListRules::Entry::Kind::header) {
            item.kind = Kind::header;
            item.id.clear();
            item.count = static_cast<int>(entry.value);
            item.sourceRow = -1;
        } else {
            item.kind = Kind::row;
            item.id = m_sourceRows[entry.value].id;
            item.count = 0;
            item.sourceRow = static_cast<int>(entry.value);
        }
    }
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
    // Every item the views know reads its task at the source's row now, and a leaving one none.
    const Places kept(next);
    std::vector<int> rows;
    for (std::size_t row = 0; row < m_items.size(); ++row) {
        const std::optional<int> at = kept.of(m_items[row]);
        m_items[row].sourceRow = at ? next[static_cast<std::size_t>(*at)].sourceRow : -1;
        if (!at)
            rows.push_back(static_cast<int>(row));
    }
    if (rows.empty())
        return indexItems();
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
    const Places known(m_items);
    std::vector<int> targets;
    for (std::size_t at = 0; at < next.size(); ++at)
        if (!known.of(next[at]))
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
        return indexItems();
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
    m_headerRows.clear();
    m_itemOfSource.assign(static_cast<std::size_t>(m_tasks.rowCount()), -1);
    for (std::size_t row = 0; row < m_items.size(); ++row) {
        const Item& item = m_items[row];
        if (item.kind == Kind::header)
            m_headerRows.emplace(item.state, static_cast<int>(row));
        else if (const auto source = static_cast<std::size_t>(item.sourceRow); item.sourceRow >= 0 && source < m_itemOfSource.size())
            m_itemOfSource[source] = static_cast<int>(row);
    }
}

// Each row's id is written over the one its row held, in the room that one had: a goal's ids are
// mostly longer than a short string's, and would otherwise each be allocated anew.
void TaskGroupsProxy::indexSource()
{
    const auto count = static_cast<std::size_t>(m_tasks.rowCount());
    m_sourceRows.resize(count);
    for (std::size_t row = 0; row < count; ++row) {
        const ZezuzozTask* task = m_tasks.task(m_tasks.index(static_cast<int>(row), 0));
        SourceRow& source = m_sourceRows[row];
        source.id = task ? std::string_view(task->id) : std::string_view();
        source.state = task ? task->state : TaskState{};
    }
}
