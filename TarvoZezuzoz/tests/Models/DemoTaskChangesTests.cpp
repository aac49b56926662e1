#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

ZezuzozTask taskWith(std::string id, TaskState state)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.state = state;
    return task;
}

std::vector<PlanStep> steps(std::initializer_list<std::optional<PlanStep::Progress>> progress)
{
    std::vector<PlanStep> plan;
    for (const auto& each : progress)
        plan.push_back(PlanStep{"step " + std::to_string(plan.size() + 1), "", PlanStep::Added{}, each});
    return plan;
}

struct TimingRow {
    const char* name;
    TaskState state;
    bool hasAgent;
    std::vector<PlanStep> plan;
    std::string timing;
};

class SteerTiming : public ::testing::TestWithParam<TimingRow> {};

TEST_P(SteerTiming, SaysWhenTheSteerLands)
{
    auto task = taskWith("ATL-9", GetParam().state);
    task.planVersion = 2;
    if (GetParam().hasAgent)
        task.agent = Agent{"Claude"};
    task.plan = GetParam().plan;
    EXPECT_EQ(DemoTaskChanges::steerTiming(task), GetParam().timing);
}

using StepProgress = PlanStep::Progress;
INSTANTIATE_TEST_SUITE_P(States, SteerTiming,
    ::testing::Values(TimingRow{"Planning", TaskState::planning, true, {}, "Claude will fold this into the plan"},
                      TimingRow{"NoAgent", TaskState::planning, false, {}, "The agent will fold this into the plan"},
                      TimingRow{"Awaiting", TaskState::awaitingApproval, true, {}, "Claude will post plan v3"},
                      TimingRow{"Backlog", TaskState::backlog, true, {}, "Claude will post plan v3"},
                      TimingRow{"BuildingActive", TaskState::building, true, steps({StepProgress::done, StepProgress::active, StepProgress::pending}),
                                "Applies after step 2"},
                      TimingRow{"BuildingIdle", TaskState::building, true, steps({StepProgress::done}), "Applies at the next step"},
                      TimingRow{"Reviewing", TaskState::reviewing, true, {}, "Sends ATL-9 back to Building"},
                      TimingRow{"Merged", TaskState::merged, true, {}, "Queued"}),
    [](const auto& info) { return info.param.name; });

struct QueueRow {
    const char* name;
    TaskState state;
    std::optional<std::chrono::seconds> startIn;
    TaskState after;
    std::string detail;
};

class JoinQueue : public ::testing::TestWithParam<QueueRow> {};

TEST_P(JoinQueue, QueuesAndSaysWhy)
{
    const auto now = Clock::time_point(1'000'000s);
    auto task = taskWith("A-1", GetParam().state);
    if (GetParam().startIn)
        task.startAt = now + *GetParam().startIn;
    DemoTaskChanges::joinQueue(task, now);
    EXPECT_TRUE(task.queued);
    EXPECT_EQ(task.state, GetParam().after);
    EXPECT_EQ(task.detail, GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(Starts, JoinQueue,
    ::testing::Values(QueueRow{"DraftGoesToPlanning", TaskState::drafting, std::nullopt, TaskState::planning, "Waiting for a free slot"},
                      QueueRow{"FutureStart", TaskState::backlog, 60s, TaskState::backlog, "Scheduled"},
                      QueueRow{"StartNowIsNotAhead", TaskState::planning, 0s, TaskState::planning, "Waiting for a free slot"},
                      QueueRow{"PastStart", TaskState::planning, -60s, TaskState::planning, "Waiting for a free slot"}),
    [](const auto& info) { return info.param.name; });

TEST(DemoStartBuilding, OpensADraftPullRequestAtStepOne)
{
    auto task = taskWith("A-1", TaskState::awaitingApproval);
    task.agent = Agent{"Codex"};
    task.plan = steps({std::nullopt, std::nullopt});
    task.needsYou = true;
    DemoTaskChanges::startBuilding(task, 481);
    EXPECT_EQ(task.state, TaskState::building);
    EXPECT_FALSE(task.needsYou);
    EXPECT_EQ(task.plan[0].progress, PlanStep::Progress::active);
    EXPECT_EQ(task.plan[1].progress, PlanStep::Progress::pending);
    EXPECT_FALSE(task.plan[0].change.has_value());
    EXPECT_EQ(task.detail, "Step 1 of 2");
    EXPECT_EQ(task.liveLog, "Starting: step 1");
    ASSERT_TRUE(task.pr.has_value());
    EXPECT_EQ(task.pr->number, 481);
    EXPECT_EQ(task.pr->state, PullRequest::State::draft);
    EXPECT_EQ(task.pr->checks.size(), CICheck::queued().size());
    ASSERT_FALSE(task.activity.empty());
    EXPECT_EQ(task.activity.front().who, "Codex");
    EXPECT_EQ(task.activity.front().text, "Opened a draft PR and started step 1");

    auto bare = taskWith("A-2", TaskState::planning);
    DemoTaskChanges::startBuilding(bare, 7);
    EXPECT_EQ(bare.detail, "Step 1 of 1");
    EXPECT_EQ(bare.liveLog, "Starting: setting up the branch");
    EXPECT_EQ(bare.activity.front().who, "Agent");
}

TEST(DemoPullRequests, NumberAboveEveryExistingOne)
{
    std::vector<ZezuzozTask> tasks{taskWith("A-1", TaskState::planning)};
    EXPECT_EQ(DemoTaskChanges::nextPRNumber(tasks), 481);
    tasks.push_back(tasks.front());
    tasks.back().pr = PullRequest{.number = 512};
    tasks.push_back(tasks.front());
    tasks.back().pr = PullRequest{.number = 490};
    EXPECT_EQ(DemoTaskChanges::nextPRNumber(tasks), 513);
    tasks.back().pr = PullRequest{.number = 3};
    tasks[1].pr = PullRequest{.number = 2};
    EXPECT_EQ(DemoTaskChanges::nextPRNumber(tasks), 4);
}

} // namespace
