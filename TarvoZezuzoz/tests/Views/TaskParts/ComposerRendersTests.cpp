#include "TaskComposerFixture.h"

namespace composertest {
namespace {

class ComposerRenders : public TaskComposerFixture {
protected:
    void useRenderTasks()
    {
        ZezuzozTask building = agentTask("ATL-1", TaskState::building);
        building.title = "Sign-in page";
        building.plan = {planStep("Add table", PlanStep::Progress::done), planStep("Wire it", PlanStep::Progress::active)};
        ZezuzozTask asking = agentTask("ATL-2", TaskState::planning);
        asking.question = "Which database should the sessions live in?";
        asking.questionOptions = {"Postgres", "SQLite", "Keep them in memory"};
        Comment slack;
        slack.author = ZezuzozData::oskar();
        slack.text = "Postgres: we run it already.";
        slack.when = "5m";
        slack.via = "Slack";
        asking.comments = {slack};
        ZezuzozTask awaiting = agentTask("ATL-3", TaskState::awaitingApproval);
        awaiting.title = "Sessions table";
        awaiting.plan = {planStep("Add table"), planStep("Wire it")};
        awaiting.planVersion = 2;
        awaiting.approvals = {ZezuzozData::oskar()};
        awaiting.approvalsNeeded = 2;
        awaiting.suggestedTitle = "Store sessions in Postgres";
        ZezuzozTask parked = agentTask("ATL-4", TaskState::backlog);
        parked.plan = awaiting.plan;
        parked.planVersion = 3;
        ZezuzozTask longOptions = agentTask("ATL-5", TaskState::planning);
        longOptions.question = "How should expired sessions be cleaned up?";
        longOptions.questionOptions = {"A nightly job that deletes everything older than a week",
                                       "On each sign-in, for that person only"};
        longOptions.intakeID = "in-3";
        useTasks({building, asking, awaiting, parked, longOptions});
    }
};

TEST_F(ComposerRenders, SteeringWithTheMentionPickerOpen)
{
    useRenderTasks();
    auto& shown = composer("ATL-1", ComposerMode::steer);
    type(shown, QStringLiteral("Ask @"));
    ASSERT_NE(shown.mentionPicker(), nullptr);
    renderWindow(QStringLiteral("taskcomposer-steer-mention"));
}

TEST_F(ComposerRenders, CommentingWithTheTaskPickerOpen)
{
    useRenderTasks();
    auto& shown = composer("ATL-3", ComposerMode::comment);
    type(shown, QStringLiteral("Same as #ATL"));
    ASSERT_NE(shown.taskPicker(), nullptr);
    renderWindow(QStringLiteral("taskcomposer-comment-taskref"));
}

TEST_F(ComposerRenders, TheQuestionBlocks)
{
    useRenderTasks();
    place<QuestionBlock>(std::string("ATL-2"), std::string("Which database should the sessions live in?"));
    auto& rows = place<QuestionBlock>(std::string("ATL-5"), std::string("How should expired sessions be cleaned up?"));
    for (auto* chip : rows.findChildren<QAbstractButton*>(QStringLiteral("questionChip")))
        QTest::mouseClick(chip, Qt::LeftButton);
    settle();
    renderWindow(QStringLiteral("taskcomposer-questions"));
}

TEST_F(ComposerRenders, TheApprovalAndBacklogCards)
{
    useRenderTasks();
    place<ApprovalBlock>(std::string("ATL-3"));
    place<BacklogBlock>(std::string("ATL-4"));
    renderWindow(QStringLiteral("taskcomposer-plan-cards"));
}

} // namespace
} // namespace composertest
