#pragma once

// Where a task stands, with the label, colour and symbol every screen shows for it.

#include <TarvoZezuzoz/Models/ColorPair.h>

#include <array>
#include <string_view>
#include <vector>

enum class TaskState { drafting, planning, awaitingApproval, backlog, building, reviewing, merged, cancelled, closed };

inline constexpr std::array allTaskStates{TaskState::drafting, TaskState::planning, TaskState::awaitingApproval,
    TaskState::backlog, TaskState::building, TaskState::reviewing, TaskState::merged, TaskState::cancelled,
    TaskState::closed};

std::string_view label(TaskState state);
ColorPair color(TaskState state);
// The name of the symbol the state is drawn with.
std::string_view symbolName(TaskState state);

// The stage track a task page draws for a task in `state`: the backlog shows only for a task that is
// in it, and the two end states never show.
std::vector<TaskState> stages(TaskState state);
