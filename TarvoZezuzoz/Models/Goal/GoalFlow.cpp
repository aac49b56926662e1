#include <TarvoZezuzoz/Models/Goal/GoalFlow.h>

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <algorithm>
#include <array>

namespace GoalFlow {

namespace {

using Board::ColumnID;

constexpr std::array<ColumnID, Board::columnCount> flowOrder{
    ColumnID::of(TaskState::drafting),  ColumnID::queued(),          ColumnID::of(TaskState::planning),
    ColumnID::of(TaskState::awaitingApproval), ColumnID::of(TaskState::backlog), ColumnID::of(TaskState::building),
    ColumnID::of(TaskState::reviewing), ColumnID::pendingMerge(),    ColumnID::of(TaskState::merged),
    ColumnID::of(TaskState::cancelled), ColumnID::of(TaskState::closed),
};

} // namespace

std::string_view StateCount::label() const
{
    return Board::look(column).title;
}

std::vector<StateCount> populated(const GoalTally& tally)
{
    std::vector<StateCount> result;
    for (const ColumnID& column : flowOrder)
        if (const std::size_t count = tally.columns[Board::boardPlace(column)]; count > 0)
            result.push_back({column, count});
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
