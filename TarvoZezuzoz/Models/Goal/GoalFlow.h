#pragma once

// How a goal's tasks divide among the task states, for the flow bar under the goal's summary: the
// states that have tasks, in the states' order, and each one's share of the bar. A task counts in its
// own state, as its page names it: a review ready for a person to merge is Reviewing and a task
// waiting for a slot is Building here, whichever column the board shows it in.

#include <TarvoZezuzoz/Models/Goal/GoalTally.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace GoalFlow {

inline constexpr double segmentGap = 3;
inline constexpr double maximumWidth = 620;

struct StateCount {
    TaskState state = TaskState::drafting;
    std::size_t count = 0;

    std::string_view label() const { return ::label(state); }

    friend bool operator==(const StateCount&, const StateCount&) = default;
};

// One entry per state that holds at least one of the tallied tasks, in the states' order.
std::vector<StateCount> populated(const GoalTally& tally);
// The width of each entry's segment in a bar `width` wide: the bar less the gaps between segments,
// shared by count. A bar too narrow for its gaps gives every segment no width, never a negative one.
std::vector<double> segmentWidths(const std::vector<StateCount>& populated, double width);

} // namespace GoalFlow
