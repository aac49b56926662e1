#include <TarvoZezuzoz/Models/TaskState.h>

#include <TarvoZezuzoz/Models/Palette.h>

namespace {

struct StateRow {
    std::string_view label;
    ColorPair color;
};

// One row per state, in the enumeration's order.
constexpr std::array<StateRow, allTaskStates.size()> stateRows{{
    {"Drafting", Palette::drafting},
    {"Planning", Palette::planning},
    {"Awaiting approval", Palette::awaitingApproval},
    {"Backlog", Palette::backlog},
    {"Building", Palette::building},
    {"Reviewing", Palette::reviewing},
    {"Merged", Palette::merged},
    {"Cancelled", Palette::cancelled},
    {"Closed", Palette::closed},
}};

const StateRow& row(TaskState state)
{
    return stateRows[static_cast<std::size_t>(state)];
}

} // namespace

std::string_view label(TaskState state)
{
    return row(state).label;
}

ColorPair color(TaskState state)
{
    return row(state).color;
}

std::vector<TaskState> stages(TaskState state)
{
    std::vector<TaskState> track{TaskState::drafting, TaskState::planning, TaskState::awaitingApproval};
    if (state == TaskState::backlog)
        track.push_back(TaskState::backlog);
    track.insert(track.end(), {TaskState::building, TaskState::reviewing, TaskState::merged});
    return track;
}
