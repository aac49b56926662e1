#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <algorithm>
#include <array>

namespace GoalFlow {

std::string_view StateCount::label() const
{
    return state ? ::label(*state) : std::string_view("Queued");
}

std::vector<StateCount> populated(const TaskRefs& tasks)
{
    std::array<std::size_t, allTaskStates.size()> counts{};
    std::size_t queued = 0;
    for (const ZezuzozTask& task : tasks) {
        if (Board::inQueue(task))
            ++queued;
        else
            ++counts[static_cast<std::size_t>(task.state)];
    }
    std::vector<StateCount> result;
    for (const TaskState state : allTaskStates) {
        if (const std::size_t count = counts[static_cast<std::size_t>(state)]; count > 0)
            result.push_back({state, count});
        if (state == TaskState::drafting && queued > 0)
            result.push_back({std::nullopt, queued});
    }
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
