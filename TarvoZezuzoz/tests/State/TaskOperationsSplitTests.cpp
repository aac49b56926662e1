#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class Split : public TaskActionFixture {
protected:
    static ZezuzozTask sixSteps(std::optional<std::size_t> active = std::nullopt)
    {
        auto task = sampleTask("ATL-147", TaskState::building);
        for (int i = 0; i < 6; ++i)
            task.plan.push_back(planStep("step " + std::to_string(i)));
        if (active)
            task.plan[*active].progress = PlanStep::Progress::active;
        task.footprint = Footprint{9, 100, false};
        task.span = DayRange{2, 6};
        return task;
    }

    std::vector<std::string> ids()
    {
        std::vector<std::string> result;
        for (const auto& task : state().taskSource().tasks())
            result.push_back(task.id);
        return result;
    }
};

TEST_F(Split, DemoDealsTheRestOutToNewTasks)
{
    useTasks({sixSteps(), sampleTask("ATL-150", TaskState::planning)});
    state().operations().split("ATL-147", 3);
    EXPECT_EQ(ids(), (std::vector<std::string>{"ATL-147", "ATL-151", "ATL-152", "ATL-150"}));
    EXPECT_EQ(taskNamed("ATL-147").plan.size(), 2u);
    EXPECT_EQ(taskNamed("ATL-151").title, "step 2 (+1 more)");
    EXPECT_EQ(taskNamed("ATL-152").title, "step 4 (+1 more)");
    EXPECT_EQ(taskNamed("ATL-151").state, TaskState::planning);
    EXPECT_EQ(taskNamed("ATL-151").splitFrom, "ATL-147");
    EXPECT_EQ(taskNamed("ATL-151").footprint->files, 3);
    EXPECT_EQ(taskNamed("ATL-151").footprint->lines, 33);
    EXPECT_EQ(taskNamed("ATL-151").span, (DayRange{6, 10}));
    EXPECT_EQ(taskNamed("ATL-147").detail, "Step 1 of 2");
    EXPECT_EQ(taskNamed("ATL-147").activity.front().text, "Split into 3 tasks: ATL-147, ATL-151, ATL-152");
    EXPECT_EQ(toastText(), "Split ATL-147 into 3 tasks · ATL-151, ATL-152 queued for planning");
}

TEST_F(Split, DemoKeepsTheStepInProgress)
{
    useTasks({sixSteps(3)});
    state().operations().split("ATL-147", 2);
    EXPECT_EQ(taskNamed("ATL-147").plan.size(), 4u);
    EXPECT_EQ(taskNamed("ATL-148").plan.size(), 2u);
    EXPECT_EQ(taskNamed("ATL-148").footprint->files, 5);
    EXPECT_EQ(taskNamed("ATL-148").footprint->lines, 50);
    EXPECT_EQ(taskNamed("ATL-147").footprint->files, 5);
}

struct CountRow {
    const char* name;
    long long parts;
};

class DemoSplitCounts : public Split, public ::testing::WithParamInterface<CountRow> {};

// In demo mode a count below two splits nothing and says nothing.
TEST_P(DemoSplitCounts, BelowTwoChangeNothing)
{
    useTasks({sixSteps()});
    const auto before = state().taskSource().tasksRevision();
    state().operations().split("ATL-147", GetParam().parts);
    EXPECT_EQ(state().taskSource().tasksRevision(), before);
    EXPECT_EQ(toastText(), "");
}

INSTANTIATE_TEST_SUITE_P(Counts, DemoSplitCounts, ::testing::Values(CountRow{"One", 1}, CountRow{"Zero", 0}, CountRow{"Negative", -3}),
    [](const auto& info) { return info.param.name; });

class LiveSplitCounts : public Split, public ::testing::WithParamInterface<CountRow> {};

// Signed in the factory judges the count; only one the message cannot carry stays here.
TEST_P(LiveSplitCounts, AreSentWhenTheMessageCanCarryThem)
{
    goLiveWith();
    state().operations().split("t1", GetParam().parts);
    if (GetParam().parts >= 0 && GetParam().parts <= 4'294'967'295LL) {
        EXPECT_EQ(sentOne(), parsed(R"({"type":"task.split","id":"t1","parts":)" + std::to_string(GetParam().parts) + "}"));
        EXPECT_EQ(toastText(), "Splitting t1 into " + std::to_string(GetParam().parts) + " tasks; the new ones go to planning");
    } else {
        EXPECT_TRUE(sentSinceLast().empty());
        EXPECT_EQ(toastText(), "A task can't split into " + std::to_string(GetParam().parts) + " tasks");
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, LiveSplitCounts,
    ::testing::Values(CountRow{"One", 1}, CountRow{"Largest", 4'294'967'295LL}, CountRow{"Negative", -3},
        CountRow{"Beyond32Bits", 4'294'967'296LL}),
    [](const auto& info) { return info.param.name; });

TEST_F(Split, DemoWithTooFewStepsDoesNothing)
{
    useTasks({sixSteps()});
    const auto before = state().taskSource().tasksRevision();
    state().operations().split("ATL-147", 7);
    EXPECT_EQ(state().taskSource().tasksRevision(), before);
    EXPECT_EQ(toastText(), "");
}

TEST_F(Split, LiveSendsTheCountAndSaysSo)
{
    goLiveWith();
    state().operations().split("t1", 3);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.split","id":"t1","parts":3})"));
    EXPECT_EQ(toastText(), "Splitting t1 into 3 tasks; the new ones go to planning");
    state().operations().split("t1", 5'000'000'000LL);
    EXPECT_TRUE(sentSinceLast().empty());
}

TEST_F(Split, KeepWholeIsASet)
{
    state().operations().keepWhole("A-1");
    state().operations().keepWhole("A-1");
    EXPECT_EQ(state().operations().keptWhole(), (std::set<std::string>{"A-1"}));
}

} // namespace
} // namespace statetest
