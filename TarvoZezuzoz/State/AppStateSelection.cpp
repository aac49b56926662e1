// Closing the task page, keeping a sensible task selected, and what Return does: each reads or
// changes more than one part of the state.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <algorithm>

namespace {

bool isFinished(const ZezuzozTask& task)
{
    return task.state == TaskState::merged || task.state == TaskState::cancelled || task.state == TaskState::closed;
}

} // namespace

std::optional<std::string> AppState::currentGoalID() const
{
    if (navigation().focusedTask()) {
        const ZezuzozTask* open = m_taskSource->task(*navigation().focusedTask());
        return open ? std::optional(open->goalID) : std::nullopt;
    }
    if (navigation().destination().kind() == Destination::Kind::goal)
        return navigation().destination().payload();
    return std::nullopt;
}

void AppState::closeFocus()
{
    navigation().setFocusedTask(std::nullopt);
}

// On the inbox page: the first item waiting on the person, unless the selection is already one of
// them. Items waiting on others are never chosen.
void AppState::keepSelectionInInbox()
{
    const Agent myself = m_taskSource->me();
    const InboxItems items = m_inbox->items();
    const auto isMine = [&myself](const InboxItem& item) { return isSameMember(item.assignee, myself); };
    const auto first = std::ranges::find_if(*items, isMine);
    if (first == items->end() ||
        std::ranges::any_of(*items, [&](const InboxItem& item) { return isMine(item) && item.taskID == navigation().selectedTask(); }))
        return;
    navigation().setSelectedTask(first->taskID);
}

void AppState::keepSelectionInGoal()
{
    if (navigation().destination().kind() == Destination::Kind::inbox)
        return keepSelectionInInbox();
    std::vector<const ZezuzozTask*> candidates;
    const Agent myself = m_taskSource->me();
    for (const auto& each : taskSource().tasks()) {
        switch (navigation().destination().kind()) {
        case Destination::Kind::myTasks:
            if (isSameMember(each.owner, myself) && !isFinished(each))
                candidates.push_back(&each);
            break;
        case Destination::Kind::goal:
            if (each.goalID == navigation().destination().payload())
                candidates.push_back(&each);
            break;
        default:
            return;
        }
    }
    if (candidates.empty() || std::ranges::any_of(candidates, [&](const ZezuzozTask* t) { return t->id == navigation().selectedTask(); }))
        return;
    const auto open = std::ranges::find_if(candidates, [](const ZezuzozTask* t) { return !isFinished(*t); });
    navigation().setSelectedTask((open != candidates.end() ? *open : candidates.front())->id);
}

AppState::ReturnCommand AppState::returnCommand(bool composerFocused, bool composerCanSend) const
{
    if (composerFocused)
        return composerCanSend ? ReturnCommand::sendComposer : ReturnCommand::nothing;
    if (composer().isComposing())
        return ReturnCommand::sendToPlanning;
    if (navigation().focusedTask())
        return ReturnCommand::closeFocus;
    return ReturnCommand::openFocus;
}
