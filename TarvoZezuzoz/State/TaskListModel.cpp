#include <TarvoZezuzoz/State/TaskListModel.h>

#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/TaskList/RowRuns.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <algorithm>
#include <unordered_map>

namespace {

std::vector<std::string> idsOf(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<std::string> ids;
    ids.reserve(tasks.size());
    for (const ZezuzozTask& task : tasks)
        ids.push_back(task.id);
    return ids;
}

} // namespace

TaskListModel::TaskListModel(const TaskSource& taskSource, QObject* parent) : QAbstractListModel(parent), m_taskSource(taskSource)
{
    m_ids = idsOf(m_taskSource.tasks());
    noteStep();
    connect(&m_taskSource.changes(), &ChangeStream::tasksChanged, this, &TaskListModel::apply);
}

int TaskListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

const ZezuzozTask* TaskListModel::task(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return task(index.row());
}

const ZezuzozTask* TaskListModel::task(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_ids.size())
        return nullptr;
    const auto at = static_cast<std::size_t>(row);
    const std::vector<ZezuzozTask>& tasks = m_taskSource.tasks();
    if (at < tasks.size() && (inStep(tasks) || tasks[at].id == m_ids[at]))
        return &tasks[at];
    return m_taskSource.task(m_ids[at]);
}

int TaskListModel::row(const std::string& id) const
{
    // Rows in step with the state's list are its positions: the state's id index answers, and the
    // model builds none of its own.
    const std::vector<ZezuzozTask>& tasks = m_taskSource.tasks();
    if (inStep(tasks)) {
        const ZezuzozTask* found = m_taskSource.task(id);
        return found ? static_cast<int>(found - tasks.data()) : -1;
    }
    if (!m_rows) {
        m_rows.emplace();
        m_rows->reserve(m_ids.size());
        for (std::size_t i = 0; i < m_ids.size(); ++i)
            m_rows->try_emplace(m_ids[i], static_cast<int>(i));
    }
    const auto found = m_rows->find(id);
    return found == m_rows->end() ? -1 : found->second;
}

std::optional<std::vector<int>> TaskListModel::rowsOfGoal(const std::string& goalID) const
{
    const std::vector<ZezuzozTask>& tasks = m_taskSource.tasks();
    if (!inStep(tasks))
        return std::nullopt;
    Goal goal;
    goal.id = goalID;
    std::vector<int> rows;
    for (const ZezuzozTask& task : m_taskSource.tasks(goal))
        rows.push_back(static_cast<int>(&task - tasks.data()));
    return rows;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const
{
    const ZezuzozTask* shown = task(index);
    if (!shown)
        return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(shown->title);
    case idRole: return QString::fromStdString(shown->id);
    case goalRole: return QString::fromStdString(shown->goalID);
    case goalNameRole: return QString::fromStdString(shown->goalName);
    case stateRole: return static_cast<int>(shown->state);
    default: return {};
    }
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(idRole, "id");
    names.insert(goalRole, "goal");
    names.insert(goalNameRole, "goalName");
    names.insert(stateRole, "state");
    return names;
}

// Removals first, at the rows the views know; then insertions at the places the tasks now hold;
// then any other difference in order; then the changed rows, which by then stand where the tasks do.
// Changes in place alone never walk the list.
void TaskListModel::apply(const ListChanges& changes)
{
    if (changes.reset)
        return reload();
    removeTasks(changes.removed);
    insertTasks(changes.added);
    const bool moved = changes.reordered || !changes.added.empty() || !changes.removed.empty();
    if (moved && !rowsMatchTasks())
        followOrder();
    if (moved || !m_step)
        noteStep();
    else
        carryStep();
    tellUpdated(changes.updated);
}

void TaskListModel::reload()
{
    beginResetModel();
    m_ids = idsOf(m_taskSource.tasks());
    forgetRows();
    noteStep();
    endResetModel();
}

void TaskListModel::removeTasks(const std::vector<std::string>& ids)
{
    std::vector<int> rows;
    for (const std::string& id : ids)
        if (const int found = row(id); found >= 0)
            rows.push_back(found);
    if (rows.empty())
        return;
    const auto ranges = rowRuns(std::move(rows));
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        beginRemoveRows(QModelIndex(), range->first, range->second);
        m_ids.erase(m_ids.begin() + range->first, m_ids.begin() + range->second + 1);
        endRemoveRows();
    }
    forgetRows();
}

// Each new task goes where it stands in the state's list, in that list's order, so that
// neighbouring new tasks come in as one insertion.
void TaskListModel::insertTasks(const std::vector<std::string>& ids)
{
    if (ids.empty())
        return;
    const std::vector<ZezuzozTask>& tasks = m_taskSource.tasks();
    std::unordered_map<std::string, int> places;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        places.emplace(tasks[i].id, static_cast<int>(i));
    std::vector<int> targets;
    for (const std::string& id : ids)
        if (const auto place = places.find(id); place != places.end() && row(id) < 0)
            targets.push_back(place->second);
    for (const auto& [first, last] : rowRuns(std::move(targets))) {
        const int at = std::min(first, rowCount());
        beginInsertRows(QModelIndex(), at, at + (last - first));
        for (int i = first; i <= last; ++i)
            m_ids.insert(m_ids.begin() + at + (i - first), tasks[static_cast<std::size_t>(i)].id);
        endInsertRows();
    }
    forgetRows();
}

// The rows take the state's order; the views' persistent indexes move with their tasks.
void TaskListModel::followOrder()
{
    const std::vector<ZezuzozTask>& tasks = m_taskSource.tasks();
    if (tasks.size() != m_ids.size())
        return reload();
    std::unordered_map<std::string, int> places;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        places.emplace(tasks[i].id, static_cast<int>(i));
    if (!std::all_of(m_ids.begin(), m_ids.end(), [&](const std::string& id) { return places.contains(id); }))
        return reload();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(this->index(places.at(m_ids[static_cast<std::size_t>(index.row())]), index.column()));
    for (std::size_t i = 0; i < tasks.size(); ++i)
        m_ids[i] = tasks[i].id;
    forgetRows();
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TaskListModel::tellUpdated(const std::vector<std::string>& ids)
{
    std::vector<int> rows;
    for (const std::string& id : ids)
        if (const int found = row(id); found >= 0)
            rows.push_back(found);
    for (const auto& [first, last] : rowRuns(std::move(rows)))
        emit dataChanged(index(first), index(last));
}

void TaskListModel::forgetRows()
{
    m_rows.reset();
}

bool TaskListModel::rowsMatchTasks() const
{
    const std::vector<ZezuzozTask>& tasks = m_taskSource.tasks();
    return tasks.size() == m_ids.size() &&
           std::equal(m_ids.begin(), m_ids.end(), tasks.begin(), [](const std::string& id, const ZezuzozTask& task) { return id == task.id; });
}

void TaskListModel::noteStep()
{
    const std::vector<ZezuzozTask>& tasks = m_taskSource.tasks();
    m_step.reset();
    if (rowsMatchTasks())
        m_step = Step{tasks.data(), tasks.size(), m_taskSource.tasksRevision()};
}

// Tasks changed in place keep their places: rows that matched the list still do, unchecked.
void TaskListModel::carryStep()
{
    const std::vector<ZezuzozTask>& tasks = m_taskSource.tasks();
    m_step.reset();
    if (tasks.size() == m_ids.size())
        m_step = Step{tasks.data(), tasks.size(), m_taskSource.tasksRevision()};
}

bool TaskListModel::inStep(const std::vector<ZezuzozTask>& tasks) const
{
    return m_step && m_step->tasks == tasks.data() && m_step->size == tasks.size() && m_step->revision == m_taskSource.tasksRevision();
}
