#pragma once

// Where a task stands on the way from drafting to merged, as the inspector's stepper draws it: the
// steps with which are reached and current, which connector takes its step's colour, the icon of
// each step and the caption under the row.

#include <TarvoZezuzoz/Models/TaskState.h>

#include <string>
#include <string_view>
#include <vector>

namespace PipelineSteps {

struct Step {
    TaskState state = TaskState::drafting;
    bool reached = false;
    bool current = false;
    // The connector after this step is coloured: the step is passed.
    bool passed = false;
    friend bool operator==(const Step&, const Step&) = default;
};

struct Pipeline {
    std::vector<Step> steps;
    // Cancelled and closed tasks are off the way: nothing is reached.
    bool onPipeline = false;
    // The position of the task's state; 0 off the way.
    int current = 0;
};

Pipeline pipeline(TaskState state);
// The symbol name drawn in the step's dot.
std::string_view stepIcon(TaskState state);
// "Stage 4 of 6 · Building", or what stopped the task.
std::string caption(TaskState state);

} // namespace PipelineSteps
