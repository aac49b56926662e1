#pragma once

// The steps a task can take next before it runs, as the task's action bar offers them: the first is
// the one that moves it forward, the others its alternatives.

#include <string_view>
#include <vector>

struct ZezuzozTask;

enum class TaskNextAction { sendToPlanning, planAgain, approveAndBuild, queue, schedule, sendToBacklog, startNow, runNow };

namespace TaskNextActions {

// In the bar's order, the primary action first; empty when the task has no next step here.
std::vector<TaskNextAction> of(const ZezuzozTask& task);

std::string_view title(TaskNextAction action);
// The name of the symbol drawn beside the title.
std::string_view icon(TaskNextAction action);
// The button's tooltip.
std::string_view help(TaskNextAction action);

} // namespace TaskNextActions
