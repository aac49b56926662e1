#pragma once

// The goal board's columns as pure rules: which columns exist and in which order, the one column each
// task goes to, the order inside a column, which columns are hidden, and how many cards each column
// shows. The board's widgets and its item models apply these same rules, so the cards drawn, the
// page footers and the keyboard grid always agree.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/GoalTaskFilter.h>
#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>
#include <TarvoZezuzoz/Models/TaskParts/MergeGate.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Board {

// A column's identity: one per task state, and two special columns that take tasks out of their
// state's column.
struct ColumnID {
    enum class Kind { task, queued, pendingMerge };

    Kind kind = Kind::task;
    // Read only for `task` columns.
    TaskState state = TaskState::drafting;

    static constexpr ColumnID of(TaskState state) { return {Kind::task, state}; }
    static constexpr ColumnID queued() { return {Kind::queued, TaskState::drafting}; }
    static constexpr ColumnID pendingMerge() { return {Kind::pendingMerge, TaskState::drafting}; }

    bool is(TaskState taskState) const { return kind == Kind::task && state == taskState; }
    friend constexpr bool operator==(const ColumnID& a, const ColumnID& b)
    {
        return a.kind == b.kind && (a.kind != Kind::task || a.state == b.state);
    }
};

struct ColumnIDHash {
    std::size_t operator()(const ColumnID& id) const;
};

inline constexpr std::size_t columnCount = 11;

// Every column in board order.
const std::array<ColumnID, columnCount>& orderedColumns();
// Where the column stands in board order.
std::size_t boardPlace(const ColumnID& id);
// A stable word for object names and logs: the state's label word, "queued" or "pendingMerge".
std::string columnKey(const ColumnID& id);

using PendingMergeTest = std::function<bool(const ZezuzozTask&)>;

// A reviewing task that is ready in every respect and waits for a person to press merge: no raised
// hand, no automatic merge under way, and a gate that is ready but does not let the factory merge on
// its own. The gate, which assesses the task's risk, is computed only for tasks that pass the cheaper
// tests, among them all that the gate asks besides the risk.
bool isPendingMerge(const ZezuzozTask& task, const std::set<std::string>& autoMerging,
                    const std::function<MergeGate(const ZezuzozTask&)>& gate);

// The task waits in the queue, whatever its state: the board's queue column and the flow bar's
// queue entry both hold it.
bool inQueue(const ZezuzozTask& task);

// Queued first, whatever the state; then pending merge; else the state's own column.
ColumnID columnOf(const ZezuzozTask& task, const PendingMergeTest& pendingMerge);
// columnOf(task) == id, asking the pending-merge test only when the answer depends on it.
bool belongsTo(const ZezuzozTask& task, const ColumnID& id, const PendingMergeTest& pendingMerge);
// Only the queue and the drafts are sorted, by their rank; every other column keeps the order given.
bool isRanked(const ColumnID& id);
// The queue by queue rank, the drafts by draft rank, lowest first; false for ties and other columns.
bool ranksBefore(const ColumnID& id, const ZezuzozTask& a, const ZezuzozTask& b);

struct Column {
    ColumnID id;
    // All of the column's tasks in display order; paging does not shorten this list.
    std::vector<const ZezuzozTask*> tasks;
};

// The columns to draw in board order: each task in its column, the ranked columns sorted stably,
// the empty ones left out when `hideEmpty`.
std::vector<Column> columns(const std::vector<ZezuzozTask>& tasks, bool hideEmpty, const PendingMergeTest& pendingMerge);

// How a column is drawn: its symbol name, title, colour and the hint its empty rail shows.
struct ColumnLook {
    std::string_view icon;
    std::string_view title;
    ColorPair color;
    // Empty for the queue, which shows a placeholder instead of a rail.
    std::string_view hint;
    // The cancelled column is drawn faded.
    double opacity = 1;
};
// `drafts` is the drafting column while it holds tasks, drawn in the drafting colour.
ColumnLook look(const ColumnID& id);

// One page of a column.
struct Page {
    std::size_t visible = 0;
    std::size_t total = 0;

    std::size_t hidden() const { return total - visible; }
    bool hasFooter() const { return hidden() > 0; }
    friend bool operator==(const Page&, const Page&) = default;
};

inline constexpr int defaultPageSize = 40;

// The board's page limits by column: they start at one page each, grow through the page footer and
// the keyboard, and never shrink while the board lives.
class PageLimits {
public:
    // The column's entry, else one page; a negative entry counts as 0.
    std::size_t limit(const ColumnID& id) const;
    Page page(const ColumnID& id, std::size_t total) const;
    // The footer's two actions.
    void more(const ColumnID& id, std::size_t total);
    void all(const ColumnID& id, std::size_t total);
    // The keyboard cursor moved onto `cursor`: a column whose last visible card it is, with more
    // cards hidden, shows one more page. `lastVisible` gives a column's last visible task id (none
    // for an empty page). Returns the columns that grew.
    std::vector<ColumnID> follow(const std::string& cursor, const std::vector<ColumnID>& shown,
                                 const std::function<std::size_t(const ColumnID&)>& totalOf,
                                 const std::function<std::optional<std::string>(const ColumnID&)>& lastVisible);
    void set(const ColumnID& id, int limit) { m_limits[id] = limit; }
    bool empty() const { return m_limits.empty(); }

private:
    std::unordered_map<ColumnID, int, ColumnIDHash> m_limits;
};

// The ids of every shown column's visible tasks, in board order, as the keyboard walks them.
TaskKeyNav::Layout keyGrid(const std::vector<Column>& columns, const PageLimits& limits);

} // namespace Board

// The identity under which a goal page shows its board: another goal or filter is another board,
// whose page limits and drag state start over.
struct BoardPaging {
    std::string goal;
    GoalTaskFilter filter = GoalTaskFilter::everyone;

    static BoardPaging of(const GoalTaskScope& scope) { return {scope.goalID, scope.filter}; }
    friend bool operator==(const BoardPaging&, const BoardPaging&) = default;
};
