#include <TarvoZezuzoz/Models/SteeringRules.h>

#include <algorithm>

namespace Steering {

bool isSteerable(const ZezuzozTask& task)
{
    if (!task.agent)
        return false;
    switch (task.state) {
    case TaskState::planning:
    case TaskState::awaitingApproval:
    case TaskState::backlog:
    case TaskState::building:
    case TaskState::reviewing:
        return true;
    default:
        return false;
    }
}

bool canRequestMockupChange(const ZezuzozTask& task)
{
    return task.agent && (task.state == TaskState::planning || task.state == TaskState::awaitingApproval);
}

std::optional<std::size_t> activeStep(const ZezuzozTask& task)
{
    const auto found = std::ranges::find(task.plan, std::optional(PlanStep::Progress::active), &PlanStep::progress);
    if (found == task.plan.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - task.plan.begin());
}

std::string steerTiming(const ZezuzozTask& task)
{
    const std::string agent = task.agent ? task.agent->name : std::string("The agent");
    switch (task.state) {
    case TaskState::planning:
        return agent + " will fold this into the plan";
    case TaskState::awaitingApproval:
    case TaskState::backlog:
        return agent + " will post plan v" + std::to_string(task.planVersion + 1);
    case TaskState::building:
        if (const auto step = activeStep(task))
            return "Applies after step " + std::to_string(*step + 1);
        return "Applies at the next step";
    case TaskState::reviewing:
        return "Sends " + task.id + " back to Building";
    default:
        return "Queued";
    }
}

} // namespace Steering
