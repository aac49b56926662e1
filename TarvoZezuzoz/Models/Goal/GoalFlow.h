#pragma once

// How a goal's tasks divide among the task states, for the flow bar under the goal's summary: the
// states that have tasks, in the states' order, and each state's share of the bar. A queued task
// counts in the queue, as the board shows it, not in its state; the queue stands after the drafts.

#include <TarvoZezuzoz/Models/Goal/TaskRefs.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace GoalFlow {

inline constexpr double segmentGap = 3;
inline constexpr double maximumWidth = 620;

struct StateCount {
    // None for the queue.
    std::optional<TaskState> state = TaskState::drafting;
    std::size_t count = 0;

    // The state's label, or "Queued".
    std::string_view label() const;

    friend bool operator==(const StateCount&, const StateCount&) = default;
};

// One entry per state, and the queue, that holds at least one task, in the states' declared order.
std::vector<StateCount> populated(const TaskRefs& tasks);
// The width of each entry's segment in a bar `width` wide: the bar less the gaps between segments,
// shared by count. A bar too narrow for its gaps gives every segment no width, never a negative one.
std::vector<double> segmentWidths(const std::vector<StateCount>& populated, double width);

} // namespace GoalFlow
