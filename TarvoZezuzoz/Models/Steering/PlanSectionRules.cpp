#include <TarvoZezuzoz/Models/Steering/PlanSectionRules.h>

#include <TarvoZezuzoz/Models/SteeringRules.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <algorithm>

namespace PlanSectionRules {

bool changesShown(const ZezuzozTask& task, std::optional<bool> choice)
{
    return choice.value_or(task.planChangesFresh());
}

bool hasChanges(const ZezuzozTask& task)
{
    return std::ranges::any_of(task.plan, [](const PlanStep& step) { return step.change.has_value(); });
}

std::string title(TaskState state)
{
    if (state == TaskState::planning)
        return "Draft plan";
    if (state == TaskState::building)
        return "Progress";
    return "Plan";
}

std::optional<std::string> progress(const ZezuzozTask& task)
{
    if (task.state != TaskState::building)
        return std::nullopt;
    const auto done = std::ranges::count(task.plan, std::optional(PlanStep::Progress::done), &PlanStep::progress);
    return std::to_string(done) + " of " + std::to_string(task.plan.size()) + " steps";
}

std::optional<std::string> versionBadge(const ZezuzozTask& task)
{
    if (task.planVersion < 2)
        return std::nullopt;
    return "v" + std::to_string(task.planVersion);
}

std::optional<std::string> toggle(const ZezuzozTask& task, bool shown)
{
    if (!hasChanges(task))
        return std::nullopt;
    return shown ? std::string("Hide changes") : "Show changes from v" + std::to_string(task.planVersion - 1);
}

std::optional<std::string> changeTag(const PlanStep& step, bool shown)
{
    if (!shown || !step.change)
        return std::nullopt;
    return std::holds_alternative<PlanStep::Added>(*step.change) ? std::string("New") : std::string("Changed");
}

std::optional<std::string> oldText(const PlanStep& step, bool shown)
{
    if (!shown || !step.change)
        return std::nullopt;
    if (const auto* modified = std::get_if<PlanStep::Modified>(&*step.change))
        return modified->from;
    return std::nullopt;
}

bool addedShown(const PlanStep& step, bool shown)
{
    return shown && step.change && std::holds_alternative<PlanStep::Added>(*step.change);
}

std::string stepAnchor(std::size_t index)
{
    return "Step " + std::to_string(index + 1);
}

bool canTweak(const ZezuzozTask& task, const PlanStep& step)
{
    return Steering::isSteerable(task) && task.state != TaskState::reviewing && step.progress != PlanStep::Progress::done &&
           !step.file.empty();
}

std::vector<ChangeRequest> pendingRequests(const std::vector<ChangeRequest>& requests, std::size_t index)
{
    const std::string anchor = stepAnchor(index);
    std::vector<ChangeRequest> pending;
    std::ranges::copy_if(requests, std::back_inserter(pending), [&](const ChangeRequest& request) {
        return request.anchor == anchor && request.status != ChangeRequest::Status::applied;
    });
    return pending;
}

std::string pendingLine(const ChangeRequest& request)
{
    return request.author.firstName() + ": " + request.text;
}

std::string tweakPlaceholder(const ZezuzozTask& task, std::size_t index)
{
    const std::string agent = task.agent ? task.agent->name : std::string("the agent");
    return "What should " + agent + " change about step " + std::to_string(index + 1) + "?";
}

std::string sendLabel(const ZezuzozTask& task)
{
    return "Send to " + (task.agent ? task.agent->name : std::string("agent"));
}

std::optional<ChangeRequest> tweakRequest(const ZezuzozTask& task, std::size_t index, const std::string& typed,
                                          const Agent& me)
{
    const std::string text = Wire::trimWhitespace(typed);
    if (text.empty())
        return std::nullopt;
    return ChangeRequest{QUuid::createUuid(), me, text, stepAnchor(index), ChangeRequest::Status::queued, "now",
                         Steering::steerTiming(task)};
}

} // namespace PlanSectionRules
