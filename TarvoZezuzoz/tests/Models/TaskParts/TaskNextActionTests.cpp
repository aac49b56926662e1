// The task action bar's steps per task state: the primary one first, then the alternatives.

#include <TarvoZezuzoz/Models/TaskParts/TaskNextAction.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <gtest/gtest.h>

namespace {

using NA = TaskNextAction;

struct NextCase {
    const char* name;
    TaskState state;
    bool queued;
    bool planned;
    std::vector<TaskNextAction> expected;
};

TEST(TaskNextActions, FollowTheTaskState)
{
    const std::vector<NextCase> cases = {
        {"Drafting", TaskState::drafting, false, false, {NA::sendToPlanning, NA::queue, NA::schedule, NA::sendToBacklog}},
        {"DraftingQueuedStillDrafting", TaskState::drafting, true, true, {NA::sendToPlanning, NA::queue, NA::schedule, NA::sendToBacklog}},
        {"PlanningNotQueued", TaskState::planning, false, false, {}},
        {"PlanningQueued", TaskState::planning, true, false, {NA::startNow, NA::runNow, NA::schedule}},
        {"BacklogWithoutPlan", TaskState::backlog, false, false, {NA::sendToPlanning}},
        {"BacklogWithPlan", TaskState::backlog, false, true, {NA::planAgain, NA::approveAndBuild}},
        {"AwaitingApproval", TaskState::awaitingApproval, true, true, {}},
        {"Building", TaskState::building, true, true, {}},
        {"Reviewing", TaskState::reviewing, false, true, {}},
        {"Merged", TaskState::merged, false, false, {}},
        {"Cancelled", TaskState::cancelled, true, false, {}},
        {"Closed", TaskState::closed, false, true, {}},
    };
    for (const NextCase& row : cases) {
        ZezuzozTask task;
        task.state = row.state;
        task.queued = row.queued;
        if (row.planned)
            task.plan.push_back(PlanStep{"Write it", "", std::nullopt, std::nullopt});
        EXPECT_EQ(TaskNextActions::of(task), row.expected) << row.name;
    }
}

TEST(TaskNextActions, TitlesSymbolsAndHelp)
{
    struct Look {
        TaskNextAction action;
        const char* title;
        const char* icon;
        const char* help;
    };
    const std::vector<Look> looks = {
        {NA::sendToPlanning, "Send to planning", "paperplane", "Send to planning"},
        {NA::planAgain, "Plan again", "paperplane", "Plan again"},
        {NA::approveAndBuild, "Approve & build", "hammer", "Approve & build"},
        {NA::queue, "Queue", "list.number", "Queue"},
        {NA::schedule, "Schedule\u2026", "clock", "Schedule\u2026"},
        {NA::sendToBacklog, "Send to backlog", "tray.full", "Send to backlog"},
        {NA::startNow, "Start now", "play", "Start now"},
        {NA::runNow, "Run now", "bolt", "Run now, skip the slot wait"},
    };
    for (const Look& look : looks) {
        EXPECT_EQ(TaskNextActions::title(look.action), look.title);
        EXPECT_EQ(TaskNextActions::icon(look.action), look.icon) << look.title;
        EXPECT_EQ(TaskNextActions::help(look.action), look.help) << look.title;
    }
}

} // namespace
