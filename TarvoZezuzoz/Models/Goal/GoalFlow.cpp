#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>

#include <algorithm>

namespace GoalFlow {

std::vector<StateCount> populated(const GoalTally& tally)
{
    std::vector<StateCount> result;
    for (const TaskState state : allTaskStates)
        if (const std::size_t count = tally.states[std::size_t(state)]; count > 0)
            result.push_back({state, count});
    return result;
}

std::vector<double> segmentWidths(const std::vector<StateCount>& populated, double width)
{
    std::size_t total = 0;
    for (const StateCount& entry : populated)
        total += entry.count;
    std::vector<double> widths;
    if (total == 0)
        return widths;
    const double gaps = segmentGap * double(populated.size() - 1);
    const double room = std::max(0.0, width - gaps);
    for (const StateCount& entry : populated)
        widths.push_back(room * double(entry.count) / double(total));
    return widths;
}

} // namespace GoalFlow
