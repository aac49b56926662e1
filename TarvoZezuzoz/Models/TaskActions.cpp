#include <TarvoZezuzoz/Models/TaskActions.h>

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <algorithm>

namespace {

struct ActionRow {
    TaskAction action;
    std::string_view raw;
    std::string_view title;
    std::string_view icon;
};

// One row per action, in the enumeration's order.
constexpr std::array<ActionRow, taskActionCount> actionRows{{
    {TaskAction::moveToTop, "moveToTop", "Move to top", "arrow.up.to.line"},
    {TaskAction::moveToBottom, "moveToBottom", "Move to bottom", "arrow.down.to.line"},
    {TaskAction::schedule, "schedule", "Schedule\u2026", "clock"},
    {TaskAction::startNow, "startNow", "Start now", "play"},
    {TaskAction::runNow, "runNow", "Run now, skip the slot wait", "bolt"},
    {TaskAction::queue, "queue", "Queue", "list.number"},
    {TaskAction::approvePlan, "approvePlan", "Approve plan", "checkmark.seal"},
    {TaskAction::merge, "merge", "Merge", "arrow.triangle.merge"},
    {TaskAction::sendToPlanning, "sendToPlanning", "Send to planning", "paperplane"},
    {TaskAction::planAgain, "planAgain", "Plan again", "paperplane"},
    {TaskAction::approveAndBuild, "approveAndBuild", "Approve & build", "hammer"},
    {TaskAction::sendToBacklog, "sendToBacklog", "Send to backlog", "tray.full"},
    {TaskAction::retry, "retry", "Retry", "arrow.clockwise"},
    {TaskAction::cancel, "cancel", "Cancel task\u2026", "xmark.circle"},
    {TaskAction::takeOver, "takeOver", "Take it over", "person.crop.circle.badge.checkmark"},
    {TaskAction::assign, "assign", "Assign\u2026", "person.badge.plus"},
    {TaskAction::moveToGoal, "moveToGoal", "Move to goal\u2026", "folder"},
    {TaskAction::rename, "rename", "Rename\u2026", "pencil"},
    {TaskAction::toggleShareable, "toggleShareable", "Run on teammates' machines", "person.3"},
    {TaskAction::openPullRequest, "openPullRequest", "Open pull request", "arrow.up.right.square"},
    {TaskAction::copyBranch, "copyBranch", "Copy branch name", "arrow.triangle.branch"},
    {TaskAction::copyID, "copyID", "Copy ID", "number"},
    {TaskAction::copyLink, "copyLink", "Copy link", "link"},
}};

const ActionRow& row(TaskAction action)
{
    return actionRows[static_cast<std::size_t>(action)];
}

using TaskActions::Context;
using TaskActions::Group;

bool isFinished(TaskState state)
{
    return state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
}

void appendPositionGroups(std::vector<Group>& groups, const ZezuzozTask& task, const Context& context)
{
    if (task.queued) {
        Group group{TaskAction::moveToTop, TaskAction::moveToBottom};
        if (context.canSchedule)
            group.push_back(TaskAction::schedule);
        group.push_back(TaskAction::startNow);
        if (task.state == TaskState::building || task.state == TaskState::planning)
            group.push_back(TaskAction::runNow);
        groups.push_back(std::move(group));
        return;
    }
    if (task.state != TaskState::drafting)
        return;
    groups.push_back({TaskAction::moveToTop, TaskAction::moveToBottom});
    Group queueing{TaskAction::queue};
    if (context.canSchedule)
        queueing.push_back(TaskAction::schedule);
    groups.push_back(std::move(queueing));
}

Group stateGroup(const ZezuzozTask& task, const Context& context)
{
    switch (task.state) {
    case TaskState::drafting:
        return {TaskAction::sendToPlanning, TaskAction::sendToBacklog, TaskAction::cancel};
    case TaskState::planning:
    case TaskState::building:
        return {TaskAction::retry, TaskAction::cancel};
    case TaskState::awaitingApproval: {
        Group group;
        if (!context.approvedByMe)
            group.push_back(TaskAction::approvePlan);
        group.insert(group.end(), {TaskAction::sendToBacklog, TaskAction::cancel});
        return group;
    }
    case TaskState::backlog:
        if (task.plan.empty())
            return {TaskAction::sendToPlanning, TaskAction::cancel};
        return {TaskAction::planAgain, TaskAction::approveAndBuild, TaskAction::cancel};
    case TaskState::reviewing: {
        Group group;
        if (context.mergeReady && !context.isMerging)
            group.push_back(TaskAction::merge);
        group.insert(group.end(), {TaskAction::retry, TaskAction::cancel});
        return group;
    }
    case TaskState::merged:
        return {};
    case TaskState::cancelled:
    case TaskState::closed:
        return {TaskAction::retry};
    }
    return {};
}

Group peopleGroup(const ZezuzozTask& task, const Context& context)
{
    if (isFinished(task.state))
        return {};
    Group group;
    if (context.hasHandle && !context.isOwner)
        group.push_back(TaskAction::takeOver);
    if (context.canAssign && context.canReassign)
        group.push_back(TaskAction::assign);
    group.push_back(TaskAction::moveToGoal);
    return group;
}

Group editGroup(const ZezuzozTask& task)
{
    if (isFinished(task.state))
        return {};
    return {TaskAction::rename, TaskAction::toggleShareable};
}

Group linksGroup(const ZezuzozTask& task, const Context& context)
{
    Group group;
    if (task.pr && !task.pr->isLocal())
        group.push_back(TaskAction::openPullRequest);
    if (context.hasBranch)
        group.push_back(TaskAction::copyBranch);
    group.push_back(TaskAction::copyID);
    group.push_back(TaskAction::copyLink);
    return group;
}

} // namespace

const std::array<TaskAction, taskActionCount>& allTaskActions()
{
    static const auto actions = [] {
        std::array<TaskAction, taskActionCount> all{};
        std::ranges::transform(actionRows, all.begin(), &ActionRow::action);
        return all;
    }();
    return actions;
}

std::string_view rawValue(TaskAction action)
{
    return row(action).raw;
}

std::string_view title(TaskAction action)
{
    return row(action).title;
}

std::string_view icon(TaskAction action)
{
    return row(action).icon;
}

std::optional<TaskAction> taskActionFromRaw(std::string_view raw)
{
    const auto found = std::ranges::find(actionRows, raw, &ActionRow::raw);
    return found == actionRows.end() ? std::nullopt : std::optional(found->action);
}

namespace TaskActions {

std::vector<Group> available(const ZezuzozTask& task, const Context& context)
{
    std::vector<Group> groups;
    appendPositionGroups(groups, task, context);
    groups.push_back(stateGroup(task, context));
    groups.push_back(peopleGroup(task, context));
    groups.push_back(editGroup(task));
    groups.push_back(linksGroup(task, context));
    std::erase_if(groups, [](const Group& group) { return group.empty(); });
    return groups;
}

std::vector<Group> menu(const ZezuzozTask& task, const Context& context)
{
    auto groups = available(task, context);
    for (auto& group : groups)
        std::erase_if(group, [](TaskAction action) {
            return action == TaskAction::approvePlan || action == TaskAction::merge || action == TaskAction::copyLink;
        });
    std::erase_if(groups, [](const Group& group) { return group.empty(); });
    return groups;
}

std::vector<TaskAction> palette(const ZezuzozTask& task, const Context& context)
{
    std::vector<TaskAction> front;
    std::vector<TaskAction> rest;
    for (const auto& group : available(task, context)) {
        for (const auto action : group) {
            if (action == TaskAction::approvePlan || action == TaskAction::merge)
                front.push_back(action);
            else if (action != TaskAction::toggleShareable && (action != TaskAction::moveToGoal || context.canMove))
                rest.push_back(action);
        }
    }
    front.insert(front.end(), rest.begin(), rest.end());
    return front;
}

} // namespace TaskActions
