#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>

namespace Board {

namespace {

constexpr std::array<ColumnID, columnCount> boardOrder{
    ColumnID::of(TaskState::backlog),  ColumnID::of(TaskState::drafting),  ColumnID::queued(),
    ColumnID::of(TaskState::planning), ColumnID::of(TaskState::awaitingApproval), ColumnID::of(TaskState::building),
    ColumnID::of(TaskState::reviewing), ColumnID::pendingMerge(),          ColumnID::of(TaskState::merged),
    ColumnID::of(TaskState::cancelled), ColumnID::of(TaskState::closed),
};

struct StateLook {
    TaskState state;
    std::string_view key;
    std::string_view icon;
    std::string_view title;
    std::string_view hint;
};

constexpr std::array stateLooks{
    StateLook{TaskState::backlog, "backlog", "tray.full", "Backlog",
              "Tasks parked for later land here; nothing runs on them until someone picks them up."},
    StateLook{TaskState::drafting, "drafting", "pencil.line", "Drafting", "Tasks land here while their brief is still being written."},
    StateLook{TaskState::planning, "planning", "list.bullet.indent", "Planning",
              "Tasks land here while a planner works out how to build them."},
    StateLook{TaskState::awaitingApproval, "awaitingApproval", "hand.raised", "Awaiting approval",
              "Tasks land here once their plan is ready and waiting on your approval."},
    StateLook{TaskState::building, "building", "hammer", "Building", "Tasks land here while a builder works through the approved plan."},
    StateLook{TaskState::reviewing, "reviewing", "eye", "Reviewing", "Tasks land here once their build is proven and waiting on a review."},
    StateLook{TaskState::merged, "merged", "arrow.triangle.merge", "Merged", "Tasks land here once their branch is merged."},
    StateLook{TaskState::cancelled, "cancelled", "xmark.circle", "Cancelled", "Tasks land here when they're cancelled."},
    StateLook{TaskState::closed, "closed", "checkmark.circle", "Closed",
              "Tasks land here when they finish with nothing to merge, like a scan that proposed tasks."},
};

const StateLook& stateLook(TaskState state)
{
    return *std::ranges::find(stateLooks, state, &StateLook::state);
}

constexpr double cancelledOpacity = 0.7;

} // namespace

std::size_t ColumnIDHash::operator()(const ColumnID& id) const
{
    return boardPlace(id);
}

const std::array<ColumnID, columnCount>& orderedColumns()
{
    return boardOrder;
}

std::size_t boardPlace(const ColumnID& id)
{
    return static_cast<std::size_t>(std::ranges::find(boardOrder, id) - boardOrder.begin());
}

std::string columnKey(const ColumnID& id)
{
    switch (id.kind) {
    case ColumnID::Kind::queued: return "queued";
    case ColumnID::Kind::pendingMerge: return "pendingMerge";
    case ColumnID::Kind::task: break;
    }
    return std::string(stateLook(id.state).key);
}

bool isPendingMerge(const ZezuzozTask& task, const std::set<std::string>& autoMerging,
                    const std::function<MergeGate(const ZezuzozTask&)>& gate)
{
    if (task.state != TaskState::reviewing || task.hand || autoMerging.contains(task.id) || !readyBesidesRisk(task))
        return false;
    const MergeGate found = gate(task);
    return found.proofsReady && found.checksReady && found.reviewsReady && found.autoReviewReady && !found.autoMerge;
}

bool inQueue(const ZezuzozTask& task)
{
    return task.queued;
}

ColumnID columnOf(const ZezuzozTask& task, const PendingMergeTest& pendingMerge)
{
    if (inQueue(task))
        return ColumnID::queued();
    // Only a reviewing task waits for its merge, as `belongsTo` has it: the test, which may assess the
    // task's risk, is not asked for the others.
    if (task.state == TaskState::reviewing && pendingMerge(task))
        return ColumnID::pendingMerge();
    return ColumnID::of(task.state);
}

bool belongsTo(const ZezuzozTask& task, const ColumnID& id, const PendingMergeTest& pendingMerge)
{
    switch (id.kind) {
    case ColumnID::Kind::queued: return inQueue(task);
    case ColumnID::Kind::pendingMerge: return !inQueue(task) && pendingMerge(task);
    case ColumnID::Kind::task: break;
    }
    if (inQueue(task) || task.state != id.state)
        return false;
    return id.state != TaskState::reviewing || !pendingMerge(task);
}

bool isRanked(const ColumnID& id)
{
    return id == ColumnID::queued() || id.is(TaskState::drafting);
}

bool ranksBefore(const ColumnID& id, const ZezuzozTask& a, const ZezuzozTask& b)
{
    if (id == ColumnID::queued())
        return a.queueRank < b.queueRank;
    if (id.is(TaskState::drafting))
        return a.draftRank < b.draftRank;
    return false;
}

std::vector<Column> columns(const std::vector<ZezuzozTask>& tasks, bool hideEmpty, const PendingMergeTest& pendingMerge)
{
    std::array<std::vector<const ZezuzozTask*>, columnCount> grouped;
    for (const ZezuzozTask& task : tasks)
        grouped[boardPlace(columnOf(task, pendingMerge))].push_back(&task);
    std::vector<Column> result;
    for (std::size_t place = 0; place < columnCount; ++place) {
        const ColumnID id = boardOrder[place];
        auto& list = grouped[place];
        if (isRanked(id))
            std::ranges::stable_sort(list, [&id](const ZezuzozTask* a, const ZezuzozTask* b) { return ranksBefore(id, *a, *b); });
        if (hideEmpty && list.empty())
            continue;
        result.push_back(Column{id, std::move(list)});
    }
    return result;
}

ColumnLook look(const ColumnID& id)
{
    switch (id.kind) {
    case ColumnID::Kind::queued: return {"list.number", "Queued", Palette::textMuted, {}, 1};
    case ColumnID::Kind::pendingMerge:
        return {"arrow.triangle.pull", "Pending merge", Palette::pendingMerge,
                "Tasks land here once they're proven, reviewed and green, and a person merges them.", 1};
    case ColumnID::Kind::task: break;
    }
    const StateLook& state = stateLook(id.state);
    return {state.icon, state.title, color(id.state), state.hint, id.state == TaskState::cancelled ? cancelledOpacity : 1};
}

std::size_t PageLimits::limit(const ColumnID& id) const
{
    const auto found = m_limits.find(id);
    const int limit = found == m_limits.end() ? defaultPageSize : found->second;
    return static_cast<std::size_t>(std::max(limit, 0));
}

Page PageLimits::page(const ColumnID& id, std::size_t total) const
{
    return {std::min(total, limit(id)), total};
}

void PageLimits::more(const ColumnID& id, std::size_t total)
{
    m_limits[id] = static_cast<int>(page(id, total).visible) + defaultPageSize;
}

void PageLimits::all(const ColumnID& id, std::size_t total)
{
    m_limits[id] = static_cast<int>(total);
}

std::vector<ColumnID> PageLimits::follow(const std::string& cursor, const std::vector<ColumnID>& shown,
                                         const std::function<std::size_t(const ColumnID&)>& totalOf,
                                         const std::function<std::optional<std::string>(const ColumnID&)>& lastVisible)
{
    std::vector<ColumnID> grown;
    for (const ColumnID& id : shown) {
        const Page current = page(id, totalOf(id));
        if (current.visible == 0 || !current.hasFooter() || lastVisible(id) != cursor)
            continue;
        more(id, current.total);
        grown.push_back(id);
    }
    return grown;
}

TaskKeyNav::Layout keyGrid(const std::vector<Column>& columns, const PageLimits& limits)
{
    std::vector<std::vector<std::string>> grid;
    for (const Column& column : columns) {
        const std::size_t visible = limits.page(column.id, column.tasks.size()).visible;
        std::vector<std::string>& ids = grid.emplace_back();
        for (std::size_t i = 0; i < visible; ++i)
            ids.push_back(column.tasks[i]->id);
    }
    return TaskKeyNav::Layout::board(std::move(grid));
}

} // namespace Board
