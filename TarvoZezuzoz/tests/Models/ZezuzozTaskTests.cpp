#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

namespace {

ZezuzozTask taskNamed(std::string id, std::string title)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.title = std::move(title);
    return task;
}

struct BranchRow {
    const char* label;
    const char* id;
    const char* title;
    const char* branch;
};

class MockBranch : public testing::TestWithParam<BranchRow> {};

TEST_P(MockBranch, IdAndFirstThreeWords)
{
    EXPECT_EQ(taskNamed(GetParam().id, GetParam().title).mockBranch(), GetParam().branch);
}

INSTANTIATE_TEST_SUITE_P(Rows, MockBranch,
    testing::Values(BranchRow{"punctuationSeparates", "X-7", "Add SSO: SAML + OIDC!", "x-7-add-sso-saml"},
        BranchRow{"fewerThanThree", "ATL-1", "Fix  login", "atl-1-fix-login"},
        BranchRow{"onlyPunctuation", "ATL-2", "?!  --", "atl-2-"},
        BranchRow{"emptyTitle", "Q-3", "", "q-3-"},
        BranchRow{"unicodeLetters", "U-1", "\u00C9t\u00E9 caf\u00E9 na\u00EFve extra", "u-1-\u00E9t\u00E9-caf\u00E9-na\u00EFve"}),
    [](const auto& row) { return std::string(row.param.label); });

DoneCriterion criterion(std::string text, DoneCriterion::Status status)
{
    return DoneCriterion{std::move(text), DoneCriterion::ProofKind::tests, status, std::nullopt};
}

TEST(ZezuzozTaskProven, CountsOnlyProvenCriteria)
{
    ZezuzozTask task;
    EXPECT_EQ(task.proven(), 0);
    using enum DoneCriterion::Status;
    task.doneWhen = {criterion("a", proven), criterion("b", proving), criterion("c", pending), criterion("d", failed),
        criterion("e", proven)};
    EXPECT_EQ(task.proven(), 2);
}

struct FreshRow {
    const char* label;
    int planVersion;
    TaskState state;
    std::optional<PlanStep::Change> change;
    bool emptyPlan;
    bool fresh;
};

class PlanChangesFresh : public testing::TestWithParam<FreshRow> {};

TEST_P(PlanChangesFresh, RevisionAwaitingApprovalWithMarks)
{
    const auto& row = GetParam();
    ZezuzozTask task;
    task.planVersion = row.planVersion;
    task.state = row.state;
    if (!row.emptyPlan)
        task.plan = {PlanStep{"keep", "a.ts"}, PlanStep{"step", "b.ts", row.change}};
    EXPECT_EQ(task.planChangesFresh(), row.fresh);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlanChangesFresh,
    testing::Values(FreshRow{"addedStep", 2, TaskState::awaitingApproval, PlanStep::Added{}, false, true},
        FreshRow{"modifiedStep", 3, TaskState::awaitingApproval, PlanStep::Modified{"old"}, false, true},
        FreshRow{"noMarks", 2, TaskState::awaitingApproval, std::nullopt, false, false},
        FreshRow{"firstPlan", 1, TaskState::awaitingApproval, PlanStep::Added{}, false, false},
        FreshRow{"building", 2, TaskState::building, PlanStep::Added{}, false, false},
        FreshRow{"emptyPlan", 2, TaskState::awaitingApproval, std::nullopt, true, false}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(ZezuzozTaskDoneWhen, ItemsThatReadTheSameHaveIdsOfTheirOwn)
{
    ZezuzozTask task = taskNamed("ATL-1", "Sign out");
    task.doneWhen = {DoneCriterion{"Tests pass"}, DoneCriterion{"Tests pass"}};
    const ZezuzozTask copy = task;
    EXPECT_NE(task.doneCriterionID(0), task.doneCriterionID(1));
    EXPECT_EQ(task.doneCriterionID(1), copy.doneCriterionID(1));
    EXPECT_NE(task.doneCriterionID(0), taskNamed("ATL-2", "Sign out").doneCriterionID(0));
}

TEST(ZezuzozTaskNone, PlaceholderValues)
{
    const auto& none = ZezuzozTask::none();
    EXPECT_EQ(none.id, "\u2014");
    EXPECT_EQ(none.title, "No tasks yet");
    EXPECT_EQ(none.state, TaskState::drafting);
    EXPECT_EQ(none.owner, ZezuzozData::me());
    EXPECT_EQ(none.span, (DayRange{0, 1}));
    EXPECT_EQ(none.updated, "1h");
    EXPECT_TRUE(none.goalID.empty());
    EXPECT_TRUE(none.goalName.empty());
    EXPECT_EQ(none.approvalsNeeded, 1);
    EXPECT_EQ(none.builder, "claude");
    EXPECT_EQ(&none, &ZezuzozTask::none());
    EXPECT_EQ(taskWithID(ZezuzozData::seedTasks(), none.id), nullptr);
}

TEST(TaskLookup, UnknownIdFindsNothing)
{
    const std::vector tasks{taskNamed("A-1", "first"), taskNamed("A-2", "second")};
    ASSERT_NE(taskWithID(tasks, "A-2"), nullptr);
    EXPECT_EQ(taskWithID(tasks, "A-2")->title, "second");
    EXPECT_EQ(taskWithID(tasks, "A-3"), nullptr);
    EXPECT_EQ(taskWithID(tasks, ""), nullptr);
    EXPECT_EQ(taskWithID({}, "A-1"), nullptr);
}

} // namespace
