#include <TarvoZezuzoz/Models/TaskState.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct StateRow {
    TaskState state;
    const char* label;
    ColorPair color;
};

class TaskStateRows : public testing::TestWithParam<StateRow> {};

TEST_P(TaskStateRows, LabelAndColourPair)
{
    const auto& row = GetParam();
    EXPECT_EQ(label(row.state), row.label);
    EXPECT_EQ(color(row.state), row.color);
}

INSTANTIATE_TEST_SUITE_P(EveryState, TaskStateRows,
    testing::Values(StateRow{TaskState::drafting, "Drafting", ColorPair::fromHex(0x8A909A, 0x8B919B)},
        StateRow{TaskState::planning, "Planning", ColorPair::fromHex(0x7C5CE0, 0xA48BFA)},
        StateRow{TaskState::awaitingApproval, "Awaiting approval", ColorPair::fromHex(0xC27C0E, 0xE9B04A)},
        StateRow{TaskState::backlog, "Backlog", ColorPair::fromHex(0x5B6B86, 0x93A3BF)},
        StateRow{TaskState::building, "Building", ColorPair::fromHex(0x2F6FEB, 0x6B9BF5)},
        StateRow{TaskState::reviewing, "Reviewing", ColorPair::fromHex(0x0E8FA3, 0x4CC4D6)},
        StateRow{TaskState::merged, "Merged", ColorPair::fromHex(0x14A866, 0x3DD68C)},
        StateRow{TaskState::cancelled, "Cancelled", ColorPair::fromHex(0xC8474B, 0xD9696C)},
        StateRow{TaskState::closed, "Closed", ColorPair::fromHex(0x6B7079, 0xA4AAB4)}),
    [](const auto& row) {
        std::string name(row.param.label);
        std::erase(name, ' ');
        return name;
    });

TEST(TaskStateStages, BacklogShowsOnlyForABacklogTask)
{
    using enum TaskState;
    EXPECT_EQ(stages(backlog),
        (std::vector{drafting, planning, awaitingApproval, backlog, building, reviewing, merged}));
    for (const auto state : allTaskStates) {
        if (state == backlog)
            continue;
        EXPECT_EQ(stages(state), (std::vector{drafting, planning, awaitingApproval, building, reviewing, merged}));
    }
}

TEST(TaskStateStages, EndStatesNeverInTheTrack)
{
    for (const auto state : {TaskState::cancelled, TaskState::closed}) {
        const auto track = stages(state);
        EXPECT_EQ(std::ranges::count(track, TaskState::cancelled), 0);
        EXPECT_EQ(std::ranges::count(track, TaskState::closed), 0);
    }
}

} // namespace
