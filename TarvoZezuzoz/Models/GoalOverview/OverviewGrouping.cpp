#include "OverviewGrouping.h"

#include <algorithm>

namespace OverviewGroupingRules {

bool finishedForOverview(TaskState state)
{
    return state == TaskState::cancelled || state == TaskState::closed;
}

// The list of a task that does not wait on the person; none for one the overview leaves out.
std::optional<OverviewGrouping::List> workList(const ZezuzozTask& task)
{
    using List = OverviewGrouping::List;
    if (task.state == TaskState::backlog)
        return std::nullopt;
    if (task.queued)
        return List::queued;
    switch (task.state) {
    case TaskState::planning:
    case TaskState::awaitingApproval: return List::planning;
    case TaskState::building:
    case TaskState::reviewing: return List::inMotion;
    case TaskState::drafting: return List::drafts;
    default: return std::nullopt;
    }
}

double rankIn(OverviewGrouping::List list, const ZezuzozTask& task)
{
    switch (list) {
    case OverviewGrouping::List::drafts: return task.draftRank;
    case OverviewGrouping::List::queued: return task.queueRank;
    case OverviewGrouping::List::recentlyLanded: return -double(task.span.last);
    default: return 0;
    }
}

} // namespace OverviewGroupingRules

std::optional<OverviewGrouping::Placed> OverviewGrouping::placed(const ZezuzozTask& task, std::size_t order, const Rules& rules)
{
    using namespace OverviewGroupingRules;
    if (finishedForOverview(task.state))
        return std::nullopt;
    if (task.state == TaskState::merged) {
        if (rules.today - task.span.last > GoalOverviewSections::recentDays)
            return std::nullopt;
        return Placed{List::recentlyLanded, Key{0, rankIn(List::recentlyLanded, task), order}, {}};
    }
    const bool readyToMerge = task.state == TaskState::reviewing && !task.hand && rules.pendingMerge && rules.pendingMerge(task);
    if (std::optional<std::pair<GoalOverviewSections::Reason, std::string>> why = GoalOverviewSections::reason(task, readyToMerge, rules.me)) {
        const bool asksFirst = why->first != GoalOverviewSections::Reason::hand && includesMember(task.requested, rules.me);
        return Placed{List::needsYou, Key{asksFirst ? 0 : 1, double(why->first), order}, Wait{why->first, std::move(why->second)}};
    }
    const std::optional<List> list = workList(task);
    if (!list)
        return std::nullopt;
    return Placed{*list, Key{0, rankIn(*list, task), order}, {}};
}

void OverviewGrouping::regroup(const std::vector<const ZezuzozTask*>& tasks, const Rules& rules)
{
    for (Rows& rows : m_lists)
        rows = {};
    m_placed.clear();
    m_order.clear();
    m_order.reserve(tasks.size());
    m_placed.reserve(tasks.size());
    // Every listed task once, in one allocation: sorted by its list, then by the list's key.
    using Listed = std::tuple<List, Key, const std::string*>;
    std::vector<Listed> sorted;
    sorted.reserve(tasks.size());
    std::array<std::size_t, allLists.size()> counts{};
    for (std::size_t order = 0; order < tasks.size(); ++order) {
        const ZezuzozTask& task = *tasks[order];
        m_order.emplace(task.id, order);
        if (std::optional<Placed> found = placed(task, order, rules)) {
            sorted.emplace_back(found->list, found->key, &task.id);
            ++counts[std::size_t(found->list)];
            m_placed.insert_or_assign(task.id, std::move(*found));
        }
    }
    m_nextOrder = tasks.size();
    std::ranges::sort(sorted, {}, [](const Listed& listed) { return std::tie(std::get<0>(listed), std::get<1>(listed)); });
    for (std::size_t list = 0; list < counts.size(); ++list) {
        m_lists[list].keys.reserve(counts[list]);
        m_lists[list].ids.reserve(counts[list]);
    }
    for (const auto& [list, key, id] : sorted) {
        Rows& rows = m_lists[std::size_t(list)];
        rows.keys.push_back(key);
        rows.ids.push_back(*id);
    }
}

std::vector<OverviewGrouping::RowChange> OverviewGrouping::place(const std::vector<std::string>& ids, const Lookup& lookup, const Rules& rules)
{
    std::vector<RowChange> changes;
    for (const std::string& id : ids)
        placeOne(id, lookup(id), rules, changes);
    return changes;
}

void OverviewGrouping::placeOne(const std::string& id, const ZezuzozTask* task, const Rules& rules, std::vector<RowChange>& changes)
{
    std::optional<Placed> now = task ? placed(*task, orderOf(id), rules) : std::nullopt;
    if (!task)
        m_order.erase(id);
    const auto held = m_placed.find(id);
    if (held == m_placed.end()) {
        if (now) {
            const int row = insert(id, *now);
            changes.push_back({RowChange::Kind::inserted, now->list, row, row, id});
            m_placed.emplace(id, std::move(*now));
        }
        return;
    }
    const int from = rowOf(held->second);
    Rows& before = m_lists[std::size_t(held->second.list)];
    if (now && now->list == held->second.list && now->key == held->second.key) {
        held->second.wait = std::move(now->wait);
        changes.push_back({RowChange::Kind::changed, now->list, from, from, id});
        return;
    }
    before.keys.erase(before.keys.begin() + from);
    before.ids.erase(before.ids.begin() + from);
    const List left = held->second.list;
    if (!now) {
        m_placed.erase(held);
        changes.push_back({RowChange::Kind::removed, left, from, from, id});
        return;
    }
    const int to = insert(id, *now);
    if (now->list == left)
        changes.push_back({to == from ? RowChange::Kind::changed : RowChange::Kind::moved, left, from, to, id});
    else {
        changes.push_back({RowChange::Kind::removed, left, from, from, id});
        changes.push_back({RowChange::Kind::inserted, now->list, to, to, id});
    }
    held->second = std::move(*now);
}

std::size_t OverviewGrouping::orderOf(const std::string& id)
{
    const auto [found, added] = m_order.try_emplace(id, m_nextOrder);
    if (added)
        ++m_nextOrder;
    return found->second;
}

int OverviewGrouping::rowOf(const Placed& held) const
{
    const Rows& rows = m_lists[std::size_t(held.list)];
    return int(std::ranges::lower_bound(rows.keys, held.key) - rows.keys.begin());
}

int OverviewGrouping::insert(const std::string& id, const Placed& placed)
{
    const int row = rowOf(placed);
    Rows& rows = m_lists[std::size_t(placed.list)];
    rows.keys.insert(rows.keys.begin() + row, placed.key);
    rows.ids.insert(rows.ids.begin() + row, id);
    return row;
}

std::optional<OverviewGrouping::List> OverviewGrouping::listOf(std::string_view id) const
{
    const auto found = m_placed.find(std::string(id));
    return found == m_placed.end() ? std::nullopt : std::optional(found->second.list);
}

const OverviewGrouping::Wait* OverviewGrouping::wait(std::string_view id) const
{
    const auto found = m_placed.find(std::string(id));
    return found == m_placed.end() || found->second.list != List::needsYou ? nullptr : &found->second.wait;
}

std::size_t OverviewGrouping::upNextCount() const
{
    return ids(List::drafts).size() + ids(List::queued).size() + ids(List::planning).size();
}

bool OverviewGrouping::isEmpty() const
{
    return std::ranges::all_of(m_lists, [](const Rows& rows) { return rows.ids.empty(); });
}
