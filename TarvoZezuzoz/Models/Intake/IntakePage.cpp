#include <TarvoZezuzoz/Models/Intake/IntakePage.h>

#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>

namespace IntakePage {

namespace {

IntakeFilter::IsFinished finishedBy(const TaskStateOf& taskState)
{
    return [&taskState](const std::string& taskID) { return IntakeRules::isFinished(taskState(taskID)); };
}

bool holds(const std::vector<IntakeRequest>& requests, const std::optional<std::string>& id)
{
    return id && std::ranges::find(requests, *id, &IntakeRequest::id) != requests.end();
}

std::optional<std::string> firstOf(const std::vector<std::string>& ids)
{
    return ids.empty() ? std::nullopt : std::optional<std::string>(ids.front());
}

} // namespace

double freeWidth(double windowWidth, double sidebarSpace, bool taskPanelVisible)
{
    return windowWidth - sidebarSpace - (taskPanelVisible && windowWidth >= 1180 ? 380 : 0);
}

int listWidth(double freeWidth)
{
    return freeWidth < 900 ? 260 : 320;
}

bool narrow(double freeWidth)
{
    return freeWidth < 1100;
}

Pill statusPill(const IntakeStatus& status, const TaskStateOf& taskState)
{
    if (const std::string* taskID = status.taskID()) {
        if (const std::optional<TaskState> state = taskState(*taskID))
            return Pill{*taskID + " \u00B7 " + std::string(label(*state)), color(*state)};
        return Pill{std::string(status.title()), Palette::merged};
    }
    switch (status.kind()) {
    case IntakeStatus::Case::new_:
        return Pill{std::string(status.title()), Palette::building};
    case IntakeStatus::Case::clarifying:
        return Pill{std::string(status.title()), Palette::awaitingApproval};
    default:
        return Pill{std::string(status.title()), std::nullopt};
    }
}

EmptyDetail emptyDetail(bool anyRequests, bool anyVisible)
{
    if (!anyRequests)
        return {"No requests yet", "Work asked for from Slack or the intake API lands here before it becomes a task."};
    if (!anyVisible)
        return {"No request selected", "Nothing matches this filter."};
    return {"No request selected", "Pick a request on the left to read it."};
}

std::vector<std::string> matching(const std::vector<IntakeRequest>& requests, IntakeFilter filter, const TaskStateOf& taskState)
{
    std::vector<std::string> ids;
    for (const IntakeRequest& request : IntakeFilter::visible(requests, filter, std::nullopt, finishedBy(taskState)))
        ids.push_back(request.id);
    return ids;
}

std::vector<IntakeRequest> visible(const std::vector<IntakeRequest>& requests, const Selection& selection, const TaskStateOf& taskState)
{
    return IntakeFilter::visible(requests, selection.filter, selection.kept, finishedBy(taskState));
}

Selection selectionChanged(Selection selection, const std::vector<IntakeRequest>& requests, const TaskStateOf& taskState)
{
    if (selection.kept != selection.selected)
        selection.kept.reset();
    selection.filter = selection.filter.revealing(selection.selected, requests, finishedBy(taskState));
    if (holds(requests, selection.selected))
        return selection;
    const std::vector<IntakeRequest> listed = visible(requests, selection, taskState);
    selection.selected = listed.empty() ? std::nullopt : std::optional<std::string>(listed.front().id);
    return selection;
}

Selection filterChanged(Selection selection, const std::vector<IntakeRequest>& requests, const TaskStateOf& taskState)
{
    selection.kept.reset();
    const std::vector<std::string> ids = matching(requests, selection.filter, taskState);
    if (!selection.selected || std::ranges::find(ids, *selection.selected) == ids.end())
        selection.selected = firstOf(ids);
    return selection;
}

Selection requestsChanged(Selection selection, const std::vector<IntakeRequest>& requests, const TaskStateOf& taskState)
{
    if (!selection.selected)
        return selection;
    const std::vector<std::string> ids = matching(requests, selection.filter, taskState);
    if (std::ranges::find(ids, *selection.selected) != ids.end())
        return selection;
    if (!holds(requests, selection.selected)) {
        selection.kept.reset();
        selection.selected = firstOf(ids);
        return selection;
    }
    selection.kept = selection.selected;
    return selection;
}

} // namespace IntakePage
