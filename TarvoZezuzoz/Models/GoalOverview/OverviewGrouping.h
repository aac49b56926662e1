#pragma once

// One goal's tasks grouped into the overview's lists as ids, kept up to date task by task: a changed
// task is placed again on its own, so a task that moves between lists is one row out of one list and
// one row into another, and the rest of the goal is neither copied nor sorted again. Each list is
// ordered by its key and, between equal keys, by the task list's order, which is the order a stable
// sort of the whole goal gives.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/StringKeyTable.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class OverviewGrouping {
public:
    enum class List { needsYou, drafts, queued, planning, inMotion, recentlyLanded };
    static constexpr std::array allLists{List::needsYou, List::drafts, List::queued, List::planning, List::inMotion, List::recentlyLanded};

    struct Rules {
        int today = 0;
        GoalOverviewSections::PendingMerge pendingMerge;
        Agent me;
    };

    // What an item model over one list tells its views. `row` is where the row stood (removed,
    // moved) or stands (inserted, changed); a moved row stands at `to` afterwards.
    struct RowChange {
        enum class Kind { inserted, removed, moved, changed };
        Kind kind = Kind::changed;
        List list = List::needsYou;
        int row = 0;
        int to = 0;
        std::string id;

        friend bool operator==(const RowChange&, const RowChange&) = default;
    };

    // Why a needs-you task waits, and which sentence its card shows (written for the card that shows it).
    struct Wait {
        GoalOverviewSections::Reason reason = GoalOverviewSections::Reason::hand;
        GoalOverviewSections::Sentence sentence = GoalOverviewSections::Sentence::hand;
    };

    // The task of an id as it is now; none for a task that is gone or no longer the goal's.
    using Lookup = std::function<const ZezuzozTask*(std::string_view id)>;

    // All the goal's tasks afresh, in the task list's order.
    void regroup(const std::vector<const ZezuzozTask*>& tasks, const Rules& rules);
    // The tasks of these ids placed again. A task not seen before counts as after all others in
    // the task list's order.
    std::vector<RowChange> place(const std::vector<std::string>& ids, const Lookup& lookup, const Rules& rules);

    const std::vector<std::string>& ids(List list) const { return m_lists[std::size_t(list)].ids; }
    std::optional<List> listOf(std::string_view id) const;
    // None for an id that is not in the needs-you list.
    const Wait* wait(std::string_view id) const;
    std::size_t upNextCount() const;
    bool isEmpty() const;

private:
    // The list's key, then the task list's order.
    using Key = std::tuple<int, double, std::size_t>;
    struct Placed {
        List list = List::needsYou;
        Key key;
        Wait wait;
    };
    struct Rows {
        std::vector<Key> keys;
        std::vector<std::string> ids;
    };

    static std::optional<Placed> placed(const ZezuzozTask& task, std::size_t order, const Rules& rules);
    int rowOf(const Placed& held) const;
    int insert(const std::string& id, const Placed& placed);
    void placeOne(const std::string& id, const ZezuzozTask* task, const Rules& rules, std::vector<RowChange>& changes);

    // Every task of the goal seen, listed or not: its place in the task list's order and, when it is
    // listed, where. One entry a task, so grouping a goal hashes and allocates once per task.
    struct Seen {
        std::size_t order = 0;
        std::optional<Placed> placed;
    };

    using SeenMap = StringKeyTable<Seen>;
    // A list's tasks while a regroup gathers them: their keys and ids.
    using Listed = std::pair<Key, const std::string*>;

    std::array<Rows, allLists.size()> m_lists;
    SeenMap m_seen;
    // Kept between regroups for the room they hold; empty in between.
    std::array<std::vector<Listed>, allLists.size()> m_listed;
    std::size_t m_nextOrder = 0;
};
