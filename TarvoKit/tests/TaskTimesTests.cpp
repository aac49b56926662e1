#include <TarvoKit/Client/TaskTimes.h>

#include <gtest/gtest.h>

namespace {

using Wire::StageWait;
using Wire::TaskState;

std::chrono::system_clock::time_point timeAt(std::uint64_t ms)
{
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}

Wire::StageSpan span(TaskState stage, std::uint64_t from, std::optional<std::uint64_t> to,
                     std::optional<StageWait> wait = std::nullopt, std::optional<bool> inferred = std::nullopt)
{
    return {stage, wait, from, to, inferred};
}

TEST(TaskTimes, Format)
{
    const std::vector<std::pair<std::uint64_t, std::string>> cases{
        {999, "0s"},          {59'999, "59s"},         {119'999, "1m"},          {3'599'999, "59m"},
        {3'600'000, "1h"},    {5'400'000, "1h 30m"},   {86'399'999, "23h 59m"},  {86'400'000, "1d"},
        {90'000'000, "1d 1h"}, {172'800'000, "2d"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(TaskTimes::format(ms), text) << ms;
}

TEST(TaskTimes, Accounting)
{
    const TaskTimes none(1000, {}, timeAt(5000));
    EXPECT_FALSE(none.hasBreakdown());
    EXPECT_EQ(none.total, 4000u);
    EXPECT_EQ(TaskTimes(9000, {}, timeAt(5000)).total, 0u);

    // Merged last: the clock stops at the merge and the merged span counts nowhere.
    const TaskTimes merged(0,
                           {span(TaskState::building, 0, 300'000, StageWait::question),
                            span(TaskState::awaitingApproval, 300'000, 420'000),
                            span(TaskState::planning, 420'000, 420'999), span(TaskState::merged, 420'999, std::nullopt)},
                           timeAt(10'000'000));
    EXPECT_EQ(merged.total, 420'999u);
    EXPECT_EQ(merged.waiting, 300'000u + 120'000u);
    EXPECT_EQ(merged.working, 999u);
    ASSERT_EQ(merged.stages.size(), 2u);
    EXPECT_EQ(merged.stages[0].id(), "awaitingApproval");
    EXPECT_EQ(merged.stages[1].stage, TaskState::building);
    EXPECT_EQ(merged.stages[1].question, 300'000u);

    // A cancelled span that is not last is skipped and the clock keeps running; spans of one
    // state add up into one open row; an unrecognised state is listed after the known ones.
    const TaskTimes running(0,
                            {span(TaskState::cancelled, 0, 10, std::nullopt, true), span(TaskState::building, 10, 1010),
                             span(TaskState::fromRaw("zeta"), 1010, 1020), span(TaskState::fromRaw("alpha"), 1020, 1030),
                             span(TaskState::building, 1030, std::nullopt, StageWait::fromRaw("later")),
                             span(TaskState::backlog, 9000, std::nullopt)},
                            timeAt(5000));
    EXPECT_TRUE(running.estimated);
    EXPECT_EQ(running.total, 5000u);
    ASSERT_EQ(running.stages.size(), 4u);
    EXPECT_EQ(running.stages[0].stage, TaskState::backlog);
    EXPECT_TRUE(running.stages[0].open);
    EXPECT_EQ(running.stages[0].total, 0u);
    EXPECT_EQ(running.stages[1].total, 1000u + 3970u);
    EXPECT_TRUE(running.stages[1].open);
    EXPECT_EQ(running.stages[2].id(), "alpha");
    EXPECT_EQ(running.stages[3].id(), "zeta");
    EXPECT_EQ(running.working, 4970u + 20u);
}

} // namespace
