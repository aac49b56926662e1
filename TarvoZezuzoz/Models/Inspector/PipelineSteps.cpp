#include <TarvoZezuzoz/Models/Inspector/PipelineSteps.h>

#include <algorithm>

namespace PipelineSteps {

Pipeline pipeline(TaskState state)
{
    const std::vector<TaskState> states = stages(state);
    Pipeline shown;
    const auto found = std::ranges::find(states, state);
    shown.onPipeline = found != states.end();
    shown.current = shown.onPipeline ? int(found - states.begin()) : 0;
    for (int index = 0; index < int(states.size()); ++index) {
        const bool reached = shown.onPipeline && index <= shown.current;
        shown.steps.push_back({states[std::size_t(index)], reached, shown.onPipeline && index == shown.current,
                               shown.onPipeline && index < shown.current});
    }
    return shown;
}

std::string_view stepIcon(TaskState state)
{
    // A cancelled or closed task is off the way: the stepper marks it with a plain cross.
    if (state == TaskState::cancelled || state == TaskState::closed)
        return "xmark";
    return symbolName(state);
}

std::string caption(TaskState state)
{
    if (state == TaskState::cancelled)
        return "Cancelled \u2014 stopped before merge";
    if (state == TaskState::closed)
        return "Closed \u2014 finished with nothing to merge";
    const Pipeline shown = pipeline(state);
    return "Stage " + std::to_string(shown.current + 1) + " of " + std::to_string(shown.steps.size()) + " \u00B7 " + std::string(label(state));
}

} // namespace PipelineSteps
