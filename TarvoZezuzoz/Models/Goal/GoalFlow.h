#pragma once

// How a goal's tasks divide among the board's columns, for the flow bar under the goal's summary:
// the columns that have tasks and each one's share of the bar. Each task counts in the one column
// the board puts it in, so a queued task counts in the queue and a task ready for a person to merge
// in Pending merge, never in its state; the order is the states' own, the queue after the drafts and
// Pending merge after the reviews.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Models/Goal/GoalTally.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace GoalFlow {

inline constexpr double segmentGap = 3;
inline constexpr double maximumWidth = 620;

struct StateCount {
    Board::ColumnID column;
    std::size_t count = 0;

    // The column's title, as its header shows it.
    std::string_view label() const;

    friend bool operator==(const StateCount&, const StateCount&) = default;
};

// One entry per column that holds at least one of the tallied tasks, in the flow's order.
std::vector<StateCount> populated(const GoalTally& tally);
// The width of each entry's segment in a bar `width` wide: the bar less the gaps between segments,
// shared by count. A bar too narrow for its gaps gives every segment no width, never a negative one.
std::vector<double> segmentWidths(const std::vector<StateCount>& populated, double width);

} // namespace GoalFlow
