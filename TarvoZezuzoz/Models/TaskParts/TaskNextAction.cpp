#include <TarvoZezuzoz/Models/TaskParts/TaskNextAction.h>

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

namespace TaskNextActions {

std::vector<TaskNextAction> of(const ZezuzozTask& task)
{
    using enum TaskNextAction;
    switch (task.state) {
    case TaskState::drafting: return {sendToPlanning, queue, schedule, sendToBacklog};
    case TaskState::planning:
        if (task.queued)
            return {startNow, runNow, schedule};
        return {};
    case TaskState::backlog:
        if (task.plan.empty())
            return {sendToPlanning};
        return {planAgain, approveAndBuild};
    default: return {};
    }
}

std::string_view title(TaskNextAction action)
{
    switch (action) {
    case TaskNextAction::sendToPlanning: return "Send to planning";
    case TaskNextAction::planAgain: return "Plan again";
    case TaskNextAction::approveAndBuild: return "Approve & build";
    case TaskNextAction::queue: return "Queue";
    case TaskNextAction::schedule: return "Schedule\u2026";
    case TaskNextAction::sendToBacklog: return "Send to backlog";
    case TaskNextAction::startNow: return "Start now";
    case TaskNextAction::runNow: return "Run now";
    }
    return {};
}

std::string_view icon(TaskNextAction action)
{
    switch (action) {
    case TaskNextAction::sendToPlanning:
    case TaskNextAction::planAgain: return "paperplane";
    case TaskNextAction::approveAndBuild: return "hammer";
    case TaskNextAction::queue: return "list.number";
    case TaskNextAction::schedule: return "clock";
    case TaskNextAction::sendToBacklog: return "tray.full";
    case TaskNextAction::startNow: return "play";
    case TaskNextAction::runNow: return "bolt";
    }
    return {};
}

std::string_view help(TaskNextAction action)
{
    if (action == TaskNextAction::runNow)
        return "Run now, skip the slot wait";
    return title(action);
}

} // namespace TaskNextActions
