// The pipeline stepper's steps, reached and current marks, connectors and caption per state.

#include <TarvoZezuzoz/Models/Inspector/PipelineSteps.h>

#include <gtest/gtest.h>

namespace {

TEST(PipelineSteps, StepsMarksAndCaptionPerState)
{
    struct StepCase {
        TaskState state;
        std::size_t steps;
        bool on;
        int current;
        const char* caption;
    };
    const StepCase cases[] = {
        {TaskState::drafting, 6, true, 0, "Stage 1 of 6 \u00B7 Drafting"},
        {TaskState::building, 6, true, 3, "Stage 4 of 6 \u00B7 Building"},
        {TaskState::backlog, 7, true, 3, "Stage 4 of 7 \u00B7 Backlog"},
        {TaskState::merged, 6, true, 5, "Stage 6 of 6 \u00B7 Merged"},
        {TaskState::cancelled, 6, false, 0, "Cancelled \u2014 stopped before merge"},
        {TaskState::closed, 6, false, 0, "Closed \u2014 finished with nothing to merge"},
    };
    for (const StepCase& row : cases) {
        SCOPED_TRACE(row.caption);
        const PipelineSteps::Pipeline pipeline = PipelineSteps::pipeline(row.state);
        ASSERT_EQ(pipeline.steps.size(), row.steps);
        EXPECT_EQ(pipeline.onPipeline, row.on);
        EXPECT_EQ(pipeline.current, row.current);
        EXPECT_EQ(PipelineSteps::caption(row.state), row.caption);
        for (int index = 0; index < int(pipeline.steps.size()); ++index) {
            const PipelineSteps::Step& step = pipeline.steps[std::size_t(index)];
            EXPECT_EQ(step.reached, row.on && index <= row.current) << index;
            EXPECT_EQ(step.current, row.on && index == row.current) << index;
            EXPECT_EQ(step.passed, row.on && index < row.current) << index;
        }
        const bool hasBacklog = std::ranges::any_of(pipeline.steps, [](const auto& step) { return step.state == TaskState::backlog; });
        EXPECT_EQ(hasBacklog, row.state == TaskState::backlog);
    }
}

TEST(PipelineSteps, EveryStepHasItsIcon)
{
    const std::pair<TaskState, std::string_view> icons[] = {
        {TaskState::drafting, "pencil.line"}, {TaskState::planning, "list.bullet.indent"}, {TaskState::awaitingApproval, "hand.raised"},
        {TaskState::backlog, "tray.full"},    {TaskState::building, "hammer"},             {TaskState::reviewing, "eye"},
        {TaskState::merged, "arrow.triangle.merge"},
    };
    for (const auto& [state, icon] : icons)
        EXPECT_EQ(PipelineSteps::stepIcon(state), icon);
}

} // namespace
