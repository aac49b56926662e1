#include "BoardColumnProxy.h"

#include "BoardScopeModel.h"

#include <algorithm>
#include <utility>

BoardColumnProxy::BoardColumnProxy(BoardScopeModel& tasks, Board::ColumnID column, QObject* parent)
    : QAbstractListModel(parent), m_tasks(tasks), m_column(column)
{
    connect(&tasks, &QAbstractItemModel::modelAboutToBeReset, this, &BoardColumnProxy::beginResetModel);
    connect(&tasks, &QAbstractItemModel::modelReset, this, [this] {
        reload();
        endResetModel();
    });
    connect(&tasks, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { scopeAboutToRemove(first, last); });
    connect(&tasks, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) { scopeRemoved(first, last); });
    connect(&tasks, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) { scopeInserted(first, last); });
    connect(&tasks, &QAbstractItemModel::dataChanged, this, &BoardColumnProxy::scopeChanged);
    connect(&tasks, &QAbstractItemModel::layoutAboutToBeChanged, this, &BoardColumnProxy::beforeLayout);
    connect(&tasks, &QAbstractItemModel::layoutChanged, this, &BoardColumnProxy::afterLayout);
    reload();
}

const ZezuzozTask* BoardColumnProxy::task(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return task(index.row());
}

const ZezuzozTask* BoardColumnProxy::task(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return nullptr;
    return m_tasks.task(m_rows[static_cast<std::size_t>(row)]);
}

bool BoardColumnProxy::holds(const std::string& id) const
{
    const int row = m_tasks.row(id);
    return row >= 0 && rowOf(row) >= 0;
}

int BoardColumnProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant BoardColumnProxy::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    return m_tasks.data(m_tasks.index(m_rows[static_cast<std::size_t>(index.row())]), role);
}

bool BoardColumnProxy::belongs(int scopeRow) const
{
    return m_tasks.column(scopeRow) == m_column;
}

// Ties keep the scope's order, so equal ranks never swap places between two sorts.
bool BoardColumnProxy::before(int a, int b) const
{
    if (!Board::isRanked(m_column))
        return a < b;
    const ZezuzozTask* first = m_tasks.task(a);
    const ZezuzozTask* second = m_tasks.task(b);
    if (first && second) {
        if (Board::ranksBefore(m_column, *first, *second))
            return true;
        if (Board::ranksBefore(m_column, *second, *first))
            return false;
    }
    return a < b;
}

std::size_t BoardColumnProxy::placeOf(int scopeRow) const
{
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), scopeRow, [this](int held, int wanted) { return before(held, wanted); });
    return static_cast<std::size_t>(found - m_rows.begin());
}

// A ranked row may already rank elsewhere than where it stands, so it is looked for rather than
// found by its rank.
int BoardColumnProxy::rowOf(int scopeRow) const
{
    if (Board::isRanked(m_column)) {
        const auto found = std::find(m_rows.begin(), m_rows.end(), scopeRow);
        return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
    }
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), scopeRow);
    return found != m_rows.end() && *found == scopeRow ? static_cast<int>(found - m_rows.begin()) : -1;
}

// The rows come in the scope's order, so a stable sort by rank alone leaves ties in that order;
// each task is looked up once, not at every comparison.
void BoardColumnProxy::reload()
{
    m_rows.clear();
    const int count = m_tasks.rowCount();
    for (int row = 0; row < count; ++row)
        if (belongs(row))
            m_rows.push_back(row);
    if (!Board::isRanked(m_column))
        return;
    std::vector<std::pair<const ZezuzozTask*, int>> ranked;
    ranked.reserve(m_rows.size());
    for (const int row : m_rows)
        ranked.emplace_back(m_tasks.task(row), row);
    std::ranges::stable_sort(ranked, [this](const auto& a, const auto& b) { return Board::ranksBefore(m_column, *a.first, *b.first); });
    std::ranges::transform(ranked, m_rows.begin(), [](const auto& held) { return held.second; });
}

// The rows go while the scope still holds them, so the rows that stay still name their tasks.
void BoardColumnProxy::scopeAboutToRemove(int first, int last)
{
    std::vector<int> going;
    for (std::size_t at = 0; at < m_rows.size(); ++at)
        if (m_rows[at] >= first && m_rows[at] <= last)
            going.push_back(static_cast<int>(at));
    removeAt(std::move(going));
}

// Removes the rows at these ascending places, each run of neighbours as one removal, last first.
void BoardColumnProxy::removeAt(std::vector<int> rows)
{
    while (!rows.empty()) {
        const int last = rows.back();
        int first = last;
        rows.pop_back();
        while (!rows.empty() && rows.back() == first - 1) {
            first = rows.back();
            rows.pop_back();
        }
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
    }
}

void BoardColumnProxy::scopeRemoved(int first, int last)
{
    for (int& row : m_rows)
        if (row > last)
            row -= last - first + 1;
}

// The unranked rows that come are neighbours in the column as in the scope: they come as one run.
void BoardColumnProxy::scopeInserted(int first, int last)
{
    for (int& row : m_rows)
        if (row >= first)
            row += last - first + 1;
    std::vector<int> coming;
    for (int row = first; row <= last; ++row)
        if (belongs(row))
            coming.push_back(row);
    if (coming.empty())
        return;
    if (!Board::isRanked(m_column)) {
        const auto at = static_cast<int>(placeOf(first));
        beginInsertRows({}, at, at + static_cast<int>(coming.size()) - 1);
        m_rows.insert(m_rows.begin() + at, coming.begin(), coming.end());
        endInsertRows();
        return;
    }
    for (const int row : coming) {
        const auto at = static_cast<int>(placeOf(row));
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, row);
        endInsertRows();
    }
}

// A changed task the column keeps is told changed, after moving to its new place when its rank
// moved it; one that came into the column or left it is inserted or removed.
void BoardColumnProxy::scopeChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    std::vector<int> changed;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const int at = rowOf(row);
        const bool keeps = belongs(row);
        if (at >= 0 && keeps) {
            if (Board::isRanked(m_column) && reorder(static_cast<std::size_t>(at))) {
                tellChanged(std::exchange(changed, {}), roles);
                tellChanged({rowOf(row)}, roles);
            } else {
                changed.push_back(at);
            }
            continue;
        }
        if (at < 0 && !keeps)
            continue;
        tellChanged(std::exchange(changed, {}), roles);
        if (at >= 0) {
            removeAt({at});
            continue;
        }
        const auto place = static_cast<int>(placeOf(row));
        beginInsertRows({}, place, place);
        m_rows.insert(m_rows.begin() + place, row);
        endInsertRows();
    }
    tellChanged(changed, roles);
}

void BoardColumnProxy::tellChanged(const std::vector<int>& rows, const QList<int>& roles)
{
    std::size_t from = 0;
    for (std::size_t at = 1; at <= rows.size(); ++at)
        if (at == rows.size() || rows[at] != rows[at - 1] + 1) {
            emit dataChanged(index(rows[from]), index(rows[at - 1]), roles);
            from = at;
        }
}

bool BoardColumnProxy::reorder(std::size_t at)
{
    const int moving = m_rows[at];
    const bool afterPrevious = at == 0 || before(m_rows[at - 1], moving);
    const bool beforeNext = at + 1 == m_rows.size() || before(moving, m_rows[at + 1]);
    if (afterPrevious && beforeNext)
        return false;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(at));
    const std::size_t to = placeOf(moving);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(to), moving);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex& own : from) {
        auto row = static_cast<std::size_t>(own.row());
        if (row == at) {
            row = to;
        } else {
            row -= row > at ? 1 : 0;
            row += row >= to ? 1 : 0;
        }
        moved.push_back(index(static_cast<int>(row)));
    }
    changePersistentIndexList(from, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

// A new order of the scope keeps its tasks: each row follows its task, the column is put in order
// again, and the views' indexes follow their rows.
void BoardColumnProxy::beforeLayout()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_layoutSources.clear();
    m_layoutSources.reserve(m_rows.size());
    for (const int row : m_rows)
        m_layoutSources.emplace_back(m_tasks.index(row));
}

void BoardColumnProxy::afterLayout()
{
    std::vector<int> order;
    for (std::size_t at = 0; at < m_layoutSources.size(); ++at)
        if (m_layoutSources[at].isValid())
            order.push_back(static_cast<int>(at));
    const auto scopeRow = [this](int at) { return m_layoutSources[static_cast<std::size_t>(at)].row(); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(scopeRow(a), scopeRow(b)); });
    std::vector<int> placeOfOld(m_layoutSources.size(), -1);
    m_rows.clear();
    for (const int old : order) {
        placeOfOld[static_cast<std::size_t>(old)] = static_cast<int>(m_rows.size());
        m_rows.push_back(scopeRow(old));
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& own : from) {
        const auto old = static_cast<std::size_t>(own.row());
        to.push_back(old < placeOfOld.size() && placeOfOld[old] >= 0 ? index(placeOfOld[old]) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    m_layoutSources.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
