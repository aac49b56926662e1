#include <TarvoZezuzoz/Models/Steering/ChangeRequestRules.h>

#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>

namespace ChangeRequestRules {

Chip chip(ChangeRequest::Status status)
{
    switch (status) {
    case ChangeRequest::Status::queued: return {"Queued", "clock", Palette::awaitingApproval};
    case ChangeRequest::Status::applying: return {"Applying", "arrow.triangle.2.circlepath", Palette::building};
    case ChangeRequest::Status::applied: break;
    }
    return {"Applied", "checkmark", Palette::merged};
}

std::optional<std::string> approvalsNote(const ZezuzozTask& task, const std::vector<ChangeRequest>& requests)
{
    const bool open = std::ranges::any_of(requests, [](const ChangeRequest& request) { return request.status != ChangeRequest::Status::applied; });
    if (task.state != TaskState::awaitingApproval || !open || task.approvals.empty())
        return std::nullopt;
    const std::string agent = task.agent ? task.agent->name : std::string("the agent");
    return "Approvals reset when " + agent + " posts plan v" + std::to_string(task.planVersion + 1) + ".";
}

bool showsLiveStrip(const ZezuzozTask& task)
{
    return task.liveLog && (task.state == TaskState::planning || task.state == TaskState::building);
}

std::string liveStripTitle(const ZezuzozTask& task)
{
    const std::string agent = task.agent ? task.agent->name : std::string("Agent");
    return agent + (task.state == TaskState::planning ? " is planning" : " is building");
}

} // namespace ChangeRequestRules
