#include "OverviewRules.h"

#include <TarvoZezuzoz/Models/Palette.h>

#include <QLocale>
#include <QString>

#include <algorithm>
#include <string_view>
#include <utility>

namespace OverviewRules {
namespace {

std::string_view nextWord(TaskState state)
{
    switch (state) {
    case TaskState::reviewing: return "Review";
    case TaskState::planning: return "Plan";
    default: return "Build";
    }
}

bool finished(TaskState state)
{
    return state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
}

} // namespace

bool sideBySide(double windowWidth, double sidebarSpace, bool taskPanelVisible)
{
    double space = windowWidth - sidebarSpace;
    if (taskPanelVisible && windowWidth >= 1180)
        space -= taskPanelWidth;
    return space >= twoColumnWidth;
}

std::optional<std::string> nextLine(const ZezuzozTask& task)
{
    if (!task.queued)
        return std::nullopt;
    std::string line = "Next: " + std::string(nextWord(task.state));
    if (!task.detail.empty())
        line += " · " + task.detail;
    return line;
}

std::optional<std::string> stepCounter(const ZezuzozTask& task)
{
    const std::optional<std::pair<int, int>> steps = GoalOverviewSections::steps(task);
    if (!steps)
        return std::nullopt;
    const QLocale locale;
    if (locale.toLower(QString::fromStdString(task.detail)).contains(QStringLiteral("step ")))
        return std::nullopt;
    const auto [done, total] = *steps;
    return "Step " + std::to_string(std::min(done + 1, total)) + " of " + std::to_string(total);
}

bool takesOnQueue(const std::vector<ZezuzozTask>& tasks, std::string_view goalID, std::string_view id)
{
    const ZezuzozTask* task = taskWithID(tasks, id);
    return task && task->goalID == goalID && !finished(task->state);
}

bool takesOnDrafts(const std::vector<std::string>& drafts, std::string_view id)
{
    return std::ranges::find(drafts, id) != drafts.end();
}

bool takesOnRow(const std::vector<ZezuzozTask>& tasks, const ZezuzozTask& row, Drop drop, std::string_view id)
{
    if (drop == Drop::queueAhead)
        return takesOnQueue(tasks, row.goalID, id);
    const ZezuzozTask* task = taskWithID(tasks, id);
    return task && task->state == TaskState::drafting && !task->queued && task->goalID == row.goalID;
}

ColorPair handColor(HandRaise::Reason reason)
{
    switch (reason) {
    case HandRaise::Reason::proofBurden: return Palette::reviewing;
    case HandRaise::Reason::needsInput: return Palette::planning;
    case HandRaise::Reason::overBudget:
    case HandRaise::Reason::other: return Palette::awaitingApproval;
    case HandRaise::Reason::reviewLoop:
    case HandRaise::Reason::sessionEnded:
    case HandRaise::Reason::mergeFailed: return Palette::cancelled;
    }
    return Palette::cancelled;
}

std::vector<std::string> keyboardOrder(const OverviewGrouping& grouping, const OverviewCollapse& folds)
{
    using List = OverviewGrouping::List;
    const bool upNextFolded = folds.folds(OverviewSection::upNext);
    const std::pair<List, bool> blocks[]{
        {List::needsYou, !folds.folds(OverviewSection::needsYou)},
        {List::queued, !upNextFolded && !folds.folds(OverviewSection::queue)},
        {List::planning, !upNextFolded && !folds.folds(OverviewSection::planning)},
        {List::drafts, !upNextFolded && !folds.folds(OverviewSection::drafts)},
        {List::inMotion, !folds.folds(OverviewSection::inMotion)},
        {List::recentlyLanded, !folds.folds(OverviewSection::landed)},
    };
    // The grouping holds each task in one list at most, so the shown lists follow one another as they are.
    std::size_t count = 0;
    for (const auto& [list, shown] : blocks)
        count += shown ? grouping.ids(list).size() : 0;
    std::vector<std::string> order;
    order.reserve(count);
    for (const auto& [list, shown] : blocks)
        if (shown)
            order.insert(order.end(), grouping.ids(list).begin(), grouping.ids(list).end());
    return order;
}

CardLook cardLook(const GoalOverviewSections::Waiting& waiting)
{
    using Reason = GoalOverviewSections::Reason;
    switch (waiting.reason) {
    case Reason::hand:
        return {"hand.raised.fill", waiting.task.hand ? handColor(waiting.task.hand->reason) : Palette::cancelled, "Lend a hand"};
    case Reason::question: return {"questionmark.bubble.fill", Palette::planning, "Answer"};
    case Reason::approval: return {"checkmark.seal", Palette::awaitingApproval, "Approve plan"};
    case Reason::review: return {"eye", Palette::reviewing, "Review"};
    }
    return {"eye", Palette::reviewing, "Review"};
}

std::vector<std::string> goalRepos(const Wire::Goal& goal)
{
    if (!goal.repos.empty())
        return goal.repos;
    if (goal.repo)
        return {*goal.repo};
    return {};
}

std::size_t goalMemoryCount(const Wire::Goal* goal, const std::vector<Wire::Memory>& memories)
{
    if (!goal)
        return 0;
    const std::vector<std::string> repos = goalRepos(*goal);
    return std::size_t(std::ranges::count_if(memories, [&](const Wire::Memory& memory) {
        if (memory.status != Wire::MemoryStatus::active || !memory.scope.key)
            return false;
        if (memory.scope.kind == Wire::MemoryScopeKind::goal)
            return *memory.scope.key == goal->id;
        return memory.scope.kind == Wire::MemoryScopeKind::repo && std::ranges::find(repos, *memory.scope.key) != repos.end();
    }));
}

MemoryFilter startingMemoryFilter(const Wire::Goal* goal, const std::vector<Wire::Memory>& memories)
{
    MemoryFilter filter;
    if (!goal)
        return filter;
    filter.goalId = goal->id;
    filter.repos = goalRepos(*goal);
    const bool anyOfTheGoal = std::ranges::any_of(memories, [&](const Wire::Memory& memory) {
        return memory.scope.kind == Wire::MemoryScopeKind::goal && memory.scope.key == goal->id;
    });
    if (!anyOfTheGoal && goalMemoryCount(goal, memories) > 0)
        filter.scope = MemoryFilter::ScopeChoice::repos;
    return filter;
}

} // namespace OverviewRules
