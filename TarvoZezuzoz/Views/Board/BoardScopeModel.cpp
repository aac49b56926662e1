#include "BoardScopeModel.h"

#include <TarvoZezuzoz/State/TaskListModel.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Rows told changed as they come, neighbours in one run and one signal a run.
class ChangedRuns {
public:
    explicit ChangedRuns(QAbstractListModel& model, QList<int> roles = {}) : m_model(model), m_roles(std::move(roles)) {}

    void add(int row)
    {
        if (m_run && m_run->second == row - 1) {
            m_run->second = row;
            return;
        }
        tell();
        m_run = std::pair{row, row};
    }

    // Tells the run so far; a row added after starts a new one.
    void tell()
    {
        if (m_run)
            emit m_model.dataChanged(m_model.index(m_run->first), m_model.index(m_run->second), m_roles);
        m_run.reset();
    }

private:
    QAbstractListModel& m_model;
    QList<int> m_roles;
    std::optional<std::pair<int, int>> m_run;
};

} // namespace

BoardScopeModel::BoardScopeModel(TaskListModel& tasks, Board::PendingMergeTest pendingMerge, QObject* parent)
    : QAbstractListModel(parent), m_tasks(tasks), m_pendingMerge(std::move(pendingMerge))
{
    connect(&tasks, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { sourceAboutToRemove(first, last); });
    connect(&tasks, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) { sourceRemoved(first, last); });
    connect(&tasks, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) { sourceInserted(first, last); });
    connect(&tasks, &QAbstractItemModel::dataChanged, this, &BoardScopeModel::sourceChanged);
    connect(&tasks, &QAbstractItemModel::layoutAboutToBeChanged, this, &BoardScopeModel::beforeLayout);
    connect(&tasks, &QAbstractItemModel::layoutChanged, this, &BoardScopeModel::afterLayout);
    connect(&tasks, &QAbstractItemModel::modelAboutToBeReset, this, &BoardScopeModel::beginResetModel);
    connect(&tasks, &QAbstractItemModel::modelReset, this, [this] {
        forgetPlacements();
        rebuild();
        endResetModel();
    });
}

void BoardScopeModel::setScope(const GoalTaskScope& scope)
{
    if (m_scope == scope)
        return;
    beginResetModel();
    m_scope = scope;
    rebuild();
    endResetModel();
}

void BoardScopeModel::placeAgain()
{
    forgetPlacements();
    ChangedRuns changed(*this);
    for (std::size_t at = 0; at < m_rows.size(); ++at) {
        Row& shown = m_rows[at];
        const std::optional<Board::ColumnID> now = placeInScope(shown.source);
        if (!now || *now == shown.column)
            continue;
        shown.column = *now;
        changed.add(static_cast<int>(at));
    }
    changed.tell();
}

void BoardScopeModel::forgetPlacements()
{
    m_placed.assign(static_cast<std::size_t>(m_tasks.rowCount()), std::nullopt);
}

const ZezuzozTask* BoardScopeModel::task(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return task(index.row());
}

const ZezuzozTask* BoardScopeModel::task(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return nullptr;
    return m_tasks.task(m_rows[static_cast<std::size_t>(row)].source);
}

std::optional<Board::ColumnID> BoardScopeModel::column(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(row)].column;
}

int BoardScopeModel::row(const std::string& id) const
{
    const int source = m_tasks.row(id);
    if (source < 0)
        return -1;
    const std::size_t at = firstAtOrAfter(source);
    return at < m_rows.size() && m_rows[at].source == source ? static_cast<int>(at) : -1;
}

int BoardScopeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant BoardScopeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    return m_tasks.data(m_tasks.index(m_rows[static_cast<std::size_t>(index.row())].source, 0), role);
}

QHash<int, QByteArray> BoardScopeModel::roleNames() const
{
    return m_tasks.roleNames();
}

void BoardScopeModel::rebuild()
{
    m_rows.clear();
    if (!m_scope)
        return;
    // Only the goal's own rows are looked at when the model can name them: a goal switch among
    // 100,000 tasks compared every task's goal. They are asked only the filter: their goal was the
    // one part of each task nothing else on a goal switch reads.
    if (const std::optional<std::vector<int>> goalRows = m_tasks.rowsOfGoal(m_scope->goalID)) {
        for (const int source : *goalRows)
            if (const ZezuzozTask* shown = m_tasks.task(source); shown && m_scope->passesFilter(*shown))
                m_rows.push_back({source, placed(source, *shown)});
        return;
    }
    const int count = m_tasks.rowCount();
    for (int source = 0; source < count; ++source)
        if (const auto column = placeInScope(source))
            m_rows.push_back({source, *column});
}

std::optional<Board::ColumnID> BoardScopeModel::placeInScope(int source)
{
    const ZezuzozTask* shown = m_tasks.task(source);
    if (!shown || !m_scope || !m_scope->shows(*shown))
        return std::nullopt;
    return placed(source, *shown);
}

// Kept columns that no longer line up with the model's rows are all forgotten.
Board::ColumnID BoardScopeModel::placed(int source, const ZezuzozTask& task)
{
    const auto at = static_cast<std::size_t>(source);
    if (m_placed.size() != static_cast<std::size_t>(m_tasks.rowCount()))
        forgetPlacements();
    std::optional<Board::ColumnID>& kept = m_placed[at];
    if (!kept)
        kept = Board::columnOf(task, m_pendingMerge);
    return *kept;
}

std::size_t BoardScopeModel::firstAtOrAfter(int source) const
{
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), source, [](const Row& row, int wanted) { return row.source < wanted; });
    return static_cast<std::size_t>(found - m_rows.begin());
}

void BoardScopeModel::shiftFrom(std::size_t at, int by)
{
    for (auto row = m_rows.begin() + static_cast<std::ptrdiff_t>(at); row != m_rows.end(); ++row)
        row->source += by;
}

// The rows go while the source still holds them, so the rows after them still name their tasks.
void BoardScopeModel::sourceAboutToRemove(int first, int last)
{
    const std::size_t from = firstAtOrAfter(first);
    const std::size_t until = firstAtOrAfter(last + 1);
    if (from == until)
        return;
    beginRemoveRows({}, static_cast<int>(from), static_cast<int>(until - 1));
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(from), m_rows.begin() + static_cast<std::ptrdiff_t>(until));
    endRemoveRows();
}

void BoardScopeModel::sourceRemoved(int first, int last)
{
    shiftFrom(firstAtOrAfter(first), first - last - 1);
    if (static_cast<std::size_t>(last) < m_placed.size())
        m_placed.erase(m_placed.begin() + first, m_placed.begin() + last + 1);
}

void BoardScopeModel::sourceInserted(int first, int last)
{
    const std::size_t at = firstAtOrAfter(first);
    shiftFrom(at, last - first + 1);
    if (static_cast<std::size_t>(first) <= m_placed.size())
        m_placed.insert(m_placed.begin() + first, static_cast<std::size_t>(last - first + 1), std::nullopt);
    std::vector<Row> coming;
    for (int source = first; source <= last; ++source)
        if (const auto column = placeInScope(source))
            coming.push_back({source, *column});
    if (coming.empty())
        return;
    beginInsertRows({}, static_cast<int>(at), static_cast<int>(at + coming.size() - 1));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), coming.begin(), coming.end());
    endInsertRows();
}

// A changed task that stays in the scope is placed again and told changed, with its neighbours in
// one run; one that came into the scope or left it is inserted or removed where it stands.
void BoardScopeModel::sourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    ChangedRuns changed(*this, roles);
    for (int source = topLeft.row(); source <= bottomRight.row(); ++source) {
        if (static_cast<std::size_t>(source) < m_placed.size())
            m_placed[static_cast<std::size_t>(source)].reset();
        const std::size_t at = firstAtOrAfter(source);
        const bool held = at < m_rows.size() && m_rows[at].source == source;
        const std::optional<Board::ColumnID> column = placeInScope(source);
        if (held && column) {
            m_rows[at].column = *column;
            changed.add(static_cast<int>(at));
            continue;
        }
        changed.tell();
        if (held)
            removeRow(at);
        else if (column)
            insertRow(at, {source, *column});
    }
    changed.tell();
}

void BoardScopeModel::insertRow(std::size_t at, const Row& row)
{
    beginInsertRows({}, static_cast<int>(at), static_cast<int>(at));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), row);
    endInsertRows();
}

void BoardScopeModel::removeRow(std::size_t at)
{
    beginRemoveRows({}, static_cast<int>(at), static_cast<int>(at));
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(at));
    endRemoveRows();
}

// A new order keeps the same tasks in the scope: the rows follow their tasks to where they now
// stand, and so do the views' indexes. Whether a task still belongs is told by its own change.
void BoardScopeModel::beforeLayout()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_layoutOwn = persistentIndexList();
    m_layoutSources.clear();
    m_layoutSources.reserve(m_rows.size());
    for (const Row& row : m_rows)
        m_layoutSources.emplace_back(m_tasks.index(row.source, 0));
}

void BoardScopeModel::afterLayout()
{
    std::vector<Row> next;
    next.reserve(m_rows.size());
    for (std::size_t at = 0; at < m_rows.size(); ++at)
        if (m_layoutSources[at].isValid())
            next.push_back({m_layoutSources[at].row(), m_rows[at].column});
    std::sort(next.begin(), next.end(), [](const Row& a, const Row& b) { return a.source < b.source; });
    m_rows = std::move(next);
    forgetPlacements();
    QModelIndexList after;
    after.reserve(m_layoutOwn.size());
    for (const QModelIndex& own : std::as_const(m_layoutOwn)) {
        const auto at = static_cast<std::size_t>(own.row());
        const bool kept = at < m_layoutSources.size() && m_layoutSources[at].isValid();
        after.push_back(kept ? index(static_cast<int>(firstAtOrAfter(m_layoutSources[at].row()))) : QModelIndex());
    }
    changePersistentIndexList(m_layoutOwn, after);
    m_layoutOwn.clear();
    m_layoutSources.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
