#include <TarvoZezuzoz/Models/TaskActions.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using enum TaskAction;
using TaskActions::Context;
using Groups = std::vector<std::vector<TaskAction>>;

ZezuzozTask taskIn(TaskState state)
{
    ZezuzozTask task;
    task.id = "T-1";
    task.state = state;
    return task;
}

// A signed-in person with a login who does not own the task and can assign it.
Context teammate()
{
    return Context{.hasHandle = true, .canReassign = true, .canMove = true, .canAssign = true};
}

const std::vector<TaskAction> people{takeOver, assign, moveToGoal};
const std::vector<TaskAction> edit{rename, toggleShareable};
const std::vector<TaskAction> links{copyID, copyLink};

struct AvailableRow {
    const char* label;
    TaskState state;
    Groups groups;
};

class AvailableByState : public testing::TestWithParam<AvailableRow> {};

TEST_P(AvailableByState, Groups)
{
    EXPECT_EQ(TaskActions::available(taskIn(GetParam().state), teammate()), GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(Rows, AvailableByState,
    testing::Values(
        AvailableRow{"drafting", TaskState::drafting,
            {{moveToTop, moveToBottom}, {queue}, {sendToPlanning, sendToBacklog, cancel}, people, edit, links}},
        AvailableRow{"planning", TaskState::planning, {{retry, cancel}, people, edit, links}},
        AvailableRow{"awaitingApproval", TaskState::awaitingApproval,
            {{approvePlan, sendToBacklog, cancel}, people, edit, links}},
        AvailableRow{"backlogWithoutPlan", TaskState::backlog, {{sendToPlanning, cancel}, people, edit, links}},
        AvailableRow{"building", TaskState::building, {{retry, cancel}, people, edit, links}},
        AvailableRow{"reviewingGateClosed", TaskState::reviewing, {{retry, cancel}, people, edit, links}},
        AvailableRow{"merged", TaskState::merged, {links}},
        AvailableRow{"cancelled", TaskState::cancelled, {{retry}, links}},
        AvailableRow{"closed", TaskState::closed, {{retry}, links}}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(TaskActionsReviewing, MergeOnlyWithAnOpenGateAndNotMerging)
{
    auto context = teammate();
    context.mergeReady = true;
    const auto task = taskIn(TaskState::reviewing);
    EXPECT_EQ(TaskActions::available(task, context)[0], (std::vector{merge, retry, cancel}));
    EXPECT_EQ(TaskActions::menu(task, context)[0], (std::vector{retry, cancel}));
    EXPECT_EQ(TaskActions::palette(task, context).front(), merge);

    context.isMerging = true;
    EXPECT_EQ(TaskActions::available(task, context)[0], (std::vector{retry, cancel}));
    EXPECT_EQ(std::ranges::count(TaskActions::palette(task, context), merge), 0);
}

TEST(TaskActionsApproval, AlreadyApprovedOffersNoApproval)
{
    auto context = teammate();
    context.approvedByMe = true;
    EXPECT_EQ(TaskActions::available(taskIn(TaskState::awaitingApproval), context)[0],
        (std::vector{sendToBacklog, cancel}));
}

TEST(TaskActionsBacklog, WithAPlanOffersPlanAgainAndBuild)
{
    auto task = taskIn(TaskState::backlog);
    task.plan = {PlanStep{"Do it", "a.ts"}};
    EXPECT_EQ(TaskActions::available(task, teammate())[0], (std::vector{planAgain, approveAndBuild, cancel}));
}

TEST(TaskActionsQueue, QueuedTasksLeadWithTheirPosition)
{
    auto building = taskIn(TaskState::building);
    building.queued = true;
    auto context = teammate();
    EXPECT_EQ(TaskActions::available(building, context)[0], (std::vector{moveToTop, moveToBottom, startNow, runNow}));
    context.canSchedule = true;
    EXPECT_EQ(TaskActions::available(building, context)[0],
        (std::vector{moveToTop, moveToBottom, schedule, startNow, runNow}));

    auto reviewing = taskIn(TaskState::reviewing);
    reviewing.queued = true;
    EXPECT_EQ(TaskActions::available(reviewing, context)[0], (std::vector{moveToTop, moveToBottom, schedule, startNow}));

    auto merged = taskIn(TaskState::merged);
    merged.queued = true;
    EXPECT_EQ(TaskActions::available(merged, context), (Groups{{moveToTop, moveToBottom, schedule, startNow}, links}));
}

TEST(TaskActionsQueue, DraftOffersQueueNeverStartNow)
{
    auto context = teammate();
    context.canSchedule = true;
    const auto groups = TaskActions::available(taskIn(TaskState::drafting), context);
    EXPECT_EQ(groups[1], (std::vector{queue, schedule}));
    EXPECT_EQ(std::ranges::count(TaskActions::palette(taskIn(TaskState::drafting), context), startNow), 0);
}

TEST(TaskActionsPeople, OwnerAndLoginlessPersonNeverTakeOver)
{
    auto owner = teammate();
    owner.isOwner = true;
    EXPECT_EQ(TaskActions::available(taskIn(TaskState::building), owner)[1], (std::vector{assign, moveToGoal}));
    auto loginless = teammate();
    loginless.hasHandle = false;
    loginless.canReassign = false;
    EXPECT_EQ(TaskActions::available(taskIn(TaskState::building), loginless)[1], (std::vector{moveToGoal}));
}

TEST(TaskActionsLinks, PullRequestAndBranch)
{
    auto task = taskIn(TaskState::building);
    auto context = teammate();
    context.hasBranch = true;
    task.pr = PullRequest{5, PullRequest::State::open, {}, std::nullopt, "feature", std::nullopt};
    EXPECT_EQ(TaskActions::available(task, context).back(), (std::vector{copyBranch, copyID, copyLink}));
    task.pr->link = "https://example.com/pull/5";
    EXPECT_EQ(TaskActions::available(task, context).back(), (std::vector{openPullRequest, copyBranch, copyID, copyLink}));
}

TEST(TaskActionsEverywhere, CopyIDAlwaysCopyLinkNeverInMenuShareableNeverInPalette)
{
    for (const auto state : allTaskStates) {
        for (const bool queued : {false, true}) {
            auto task = taskIn(state);
            task.queued = queued;
            const auto context = teammate();
            auto flat = [](const Groups& groups) {
                std::vector<TaskAction> all;
                for (const auto& group : groups) {
                    EXPECT_FALSE(group.empty());
                    all.insert(all.end(), group.begin(), group.end());
                }
                return all;
            };
            const auto available = flat(TaskActions::available(task, context));
            const auto menu = flat(TaskActions::menu(task, context));
            const auto palette = TaskActions::palette(task, context);
            EXPECT_EQ(std::ranges::count(available, copyID), 1);
            EXPECT_EQ(std::ranges::count(menu, copyID), 1);
            EXPECT_EQ(std::ranges::count(palette, copyID), 1);
            EXPECT_EQ(std::ranges::count(available, copyLink), 1);
            EXPECT_EQ(std::ranges::count(menu, copyLink), 0);
            EXPECT_EQ(std::ranges::count(palette, copyLink), 1);
            EXPECT_EQ(std::ranges::count(palette, toggleShareable), 0);
        }
    }
}

TEST(TaskActionsPalette, ApprovalFirstAndMoveToGoalOnlyWhenMovable)
{
    auto context = teammate();
    context.canMove = false;
    const auto task = taskIn(TaskState::awaitingApproval);
    EXPECT_EQ(TaskActions::palette(task, context),
        (std::vector{approvePlan, sendToBacklog, cancel, takeOver, assign, rename, copyID, copyLink}));
    const auto menu = TaskActions::menu(task, context);
    EXPECT_EQ(menu[0], (std::vector{sendToBacklog, cancel}));
    EXPECT_EQ(menu[1], (std::vector{takeOver, assign, moveToGoal}));
}

TEST(TaskActionCatalogue, RawValuesTitlesAndIcons)
{
    for (const auto action : allTaskActions())
        EXPECT_EQ(taskActionFromRaw(rawValue(action)), action);
    EXPECT_EQ(taskActionFromRaw("MoveToTop"), std::nullopt);
    EXPECT_EQ(taskActionFromRaw(""), std::nullopt);
    EXPECT_EQ(title(schedule), "Schedule\u2026");
    EXPECT_EQ(title(cancel), "Cancel task\u2026");
    EXPECT_EQ(title(approveAndBuild), "Approve & build");
    EXPECT_EQ(icon(takeOver), "person.crop.circle.badge.checkmark");
    EXPECT_EQ(title(toggleShareable), "Run on teammates' machines");
    EXPECT_EQ(rawValue(copyID), "copyID");
    EXPECT_EQ(allTaskActions().front(), moveToTop);
    EXPECT_EQ(allTaskActions().back(), copyLink);
}

} // namespace
