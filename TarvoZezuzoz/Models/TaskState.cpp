#include <TarvoZezuzoz/Models/TaskState.h>

#include <TarvoZezuzoz/Models/Palette.h>

namespace {

struct StateRow {
    std::string_view label;
    ColorPair color;
    std::string_view symbol;
};

// One row per state, in the enumeration's order.
constexpr std::array<StateRow, allTaskStates.size()> stateRows{{
    {"Drafting", Palette::drafting, "pencil.line"},
    {"Planning", Palette::planning, "list.bullet.indent"},
    {"Awaiting approval", Palette::awaitingApproval, "hand.raised"},
    {"Backlog", Palette::backlog, "tray.full"},
    {"Building", Palette::building, "hammer"},
    {"Reviewing", Palette::reviewing, "eye"},
    {"Merged", Palette::merged, "arrow.triangle.merge"},
    {"Cancelled", Palette::cancelled, "xmark.circle"},
    {"Closed", Palette::closed, "checkmark.circle"},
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

std::string_view symbolName(TaskState state)
{
    return row(state).symbol;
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
