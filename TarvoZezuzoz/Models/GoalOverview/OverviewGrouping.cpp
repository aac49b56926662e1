#include "OverviewGrouping.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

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
    if (const std::optional<std::pair<GoalOverviewSections::Reason, GoalOverviewSections::Sentence>> why =
            GoalOverviewSections::reason(task, readyToMerge, rules.me)) {
        const bool asksFirst = why->first != GoalOverviewSections::Reason::hand && includesMember(task.requested, rules.me);
        return Placed{List::needsYou, Key{asksFirst ? 0 : 1, double(why->first), order}, Wait{why->first, why->second}};
    }
    const std::optional<List> list = workList(task);
    if (!list)
        return std::nullopt;
    return Placed{*list, Key{0, rankIn(*list, task), order}, {}};
}

void OverviewGrouping::regroup(const std::vector<const ZezuzozTask*>& tasks, const Rules& rules)
{
    m_seen.clear();
    m_seen.reserve(tasks.size());
    // Each list's tasks in the task list's order, then sorted by the list's key; the order is the
    // last part of every key, so a list whose keys differ only by it is already sorted.
    for (std::vector<Listed>& entries : m_listed)
        entries.clear();
    for (std::size_t order = 0; order < tasks.size(); ++order) {
        const ZezuzozTask& task = *tasks[order];
        // A task listed twice has one entry.
        Seen& seen = m_seen.try_emplace(task.id, Seen{order, std::nullopt}).first->second;
        if (std::optional<Placed> found = placed(task, order, rules)) {
            m_listed[std::size_t(found->list)].emplace_back(found->key, &task.id);
            seen.placed = found;
        }
    }
    m_nextOrder = tasks.size();
    for (std::size_t list = 0; list < m_listed.size(); ++list) {
        std::vector<Listed>& entries = m_listed[list];
        if (!std::ranges::is_sorted(entries, {}, &Listed::first))
            std::ranges::sort(entries, {}, &Listed::first);
        // Each id is written over one the list held, in the room that one had: ids longer than a
        // short string's would otherwise each be allocated anew.
        Rows& rows = m_lists[list];
        rows.keys.resize(entries.size());
        rows.ids.resize(entries.size());
        for (std::size_t row = 0; row < entries.size(); ++row) {
            rows.keys[row] = entries[row].first;
            rows.ids[row] = *entries[row].second;
        }
        entries.clear();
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
    const auto [seen, added] = m_seen.try_emplace(id, Seen{m_nextOrder, std::nullopt});
    if (added)
        ++m_nextOrder;
    std::optional<Placed> now = task ? placed(*task, seen->second.order, rules) : std::nullopt;
    std::optional<Placed>& held = seen->second.placed;
    if (!held) {
        if (now) {
            const int row = insert(id, *now);
            changes.push_back({RowChange::Kind::inserted, now->list, row, row, id});
            held = std::move(now);
        }
        if (!task)
            m_seen.erase(seen);
        return;
    }
    const int from = rowOf(*held);
    Rows& before = m_lists[std::size_t(held->list)];
    if (now && now->list == held->list && now->key == held->key) {
        held->wait = now->wait;
        changes.push_back({RowChange::Kind::changed, now->list, from, from, id});
        return;
    }
    before.keys.erase(before.keys.begin() + from);
    before.ids.erase(before.ids.begin() + from);
    const List left = held->list;
    if (!now) {
        changes.push_back({RowChange::Kind::removed, left, from, from, id});
        if (task)
            held.reset();
        else
            m_seen.erase(seen);
        return;
    }
    const int to = insert(id, *now);
    if (now->list == left)
        changes.push_back({to == from ? RowChange::Kind::changed : RowChange::Kind::moved, left, from, to, id});
    else {
        changes.push_back({RowChange::Kind::removed, left, from, from, id});
        changes.push_back({RowChange::Kind::inserted, now->list, to, to, id});
    }
    held = std::move(now);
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
    const auto found = m_seen.find(id);
    if (found == m_seen.end() || !found->second.placed)
        return std::nullopt;
    return found->second.placed->list;
}

const OverviewGrouping::Wait* OverviewGrouping::wait(std::string_view id) const
{
    const auto found = m_seen.find(id);
    if (found == m_seen.end() || !found->second.placed || found->second.placed->list != List::needsYou)
        return nullptr;
    return &found->second.placed->wait;
}

std::size_t OverviewGrouping::upNextCount() const
{
    return ids(List::drafts).size() + ids(List::queued).size() + ids(List::planning).size();
}

bool OverviewGrouping::isEmpty() const
{
    return std::ranges::all_of(m_lists, [](const Rows& rows) { return rows.ids.empty(); });
}
