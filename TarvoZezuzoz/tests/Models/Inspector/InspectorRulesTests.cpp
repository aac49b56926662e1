// Which blocks the task inspector shows for a task, and the texts of its summary rows.

#include <TarvoZezuzoz/Models/Inspector/InspectorRules.h>

#include <gtest/gtest.h>

namespace {

using InspectorRules::Block;

ZezuzozTask inspectedTask(TaskState state)
{
    ZezuzozTask task;
    task.id = "T-1";
    task.state = state;
    return task;
}

std::vector<PlanStep> inspectedPlan(int steps, int done)
{
    std::vector<PlanStep> plan;
    for (int index = 0; index < steps; ++index)
        plan.push_back(PlanStep{"Step", "", std::nullopt, index < done ? std::optional(PlanStep::Progress::done) : std::nullopt});
    return plan;
}

TEST(InspectorRules, BlocksFollowTheTaskAndTakeNoRoomWhenAbsent)
{
    struct BlockCase {
        const char* name;
        std::function<void(ZezuzozTask&)> shape;
        bool openRequests;
        bool comments;
        std::vector<Block> blocks;
    };
    const std::vector<Block> always{Block::title, Block::sinceLastViewed, Block::stepper};
    const auto with = [&](std::vector<Block> extra) {
        std::vector<Block> all = always;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const BlockCase cases[] = {
        {"bare draft", [](ZezuzozTask&) {}, false, false, always},
        {"stages give the time card", [](ZezuzozTask& t) { t.stages.resize(1); }, false, false, with({Block::timeCard})},
        {"live log while planning", [](ZezuzozTask& t) { t.state = TaskState::planning; t.liveLog = "Reading"; }, false, false, with({Block::liveStrip})},
        {"live log while reviewing shows no strip", [](ZezuzozTask& t) { t.state = TaskState::reviewing; t.liveLog = "Reading"; }, false, false,
         with({Block::reviewActions})},
        {"question alone", [](ZezuzozTask& t) { t.question = "Which?"; }, false, false, with({Block::question})},
        {"question and hand: the hand wins", [](ZezuzozTask& t) { t.question = "Which?"; t.hand = HandRaise{}; }, false, false,
         with({Block::handCallout})},
        {"awaiting approval", [](ZezuzozTask& t) { t.state = TaskState::awaitingApproval; }, false, false, with({Block::approval})},
        {"backlog", [](ZezuzozTask& t) { t.state = TaskState::backlog; }, false, false, with({Block::backlog})},
        {"open requests, brief, comments", [](ZezuzozTask& t) { t.brief = "Do it"; }, true, true,
         with({Block::changesRequested, Block::brief, Block::discussion})},
        {"a review without rounds gives no summaries", [](ZezuzozTask& t) { t.autoReview = AutoReview{}; }, false, false, always},
        {"a pull request alone gives summaries", [](ZezuzozTask& t) { t.pr = PullRequest{}; }, false, false, with({Block::summaries})},
    };
    for (const BlockCase& row : cases) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task = inspectedTask(TaskState::drafting);
        row.shape(task);
        EXPECT_EQ(InspectorRules::blocks(task, row.openRequests, row.comments), row.blocks);
    }
}

TEST(InspectorRules, PlanAndDoneWhenTextsFollowTheState)
{
    struct TextCase {
        TaskState state;
        int steps;
        int done;
        const char* title;
        const char* plan;
        int criteria;
        int proven;
        const char* doneWhen;
    };
    const TextCase cases[] = {
        {TaskState::building, 5, 2, "Progress", "2 of 5 steps", 3, 2, "2 of 3 proven"},
        {TaskState::building, 1, 0, "Progress", "0 of 1 step", 1, 0, "0 of 1 proven"},
        {TaskState::reviewing, 5, 2, "Plan", "5 steps", 3, 1, "1 of 3 proven"},
        {TaskState::planning, 5, 2, "Draft plan", "5 steps", 1, 0, "1 check"},
        {TaskState::merged, 1, 1, "Plan", "1 step", 2, 2, "2 of 2 proven"},
        {TaskState::closed, 2, 0, "Plan", "2 steps", 2, 2, "2 checks"},
    };
    for (const TextCase& row : cases) {
        SCOPED_TRACE(std::string(label(row.state)) + " " + row.plan);
        ZezuzozTask task = inspectedTask(row.state);
        task.plan = inspectedPlan(row.steps, row.done);
        for (int index = 0; index < row.criteria; ++index) {
            DoneCriterion criterion;
            criterion.status = index < row.proven ? DoneCriterion::Status::proven : DoneCriterion::Status::pending;
            task.doneWhen.push_back(criterion);
        }
        EXPECT_EQ(InspectorRules::planTitle(row.state), row.title);
        EXPECT_EQ(InspectorRules::planDetail(task), row.plan);
        EXPECT_EQ(InspectorRules::doneWhenDetail(task), row.doneWhen);
    }
}

TEST(InspectorRules, ReviewRowNamesTheLastRound)
{
    ZezuzozTask task = inspectedTask(TaskState::reviewing);
    EXPECT_EQ(InspectorRules::reviewDetail(task), std::nullopt);
    task.autoReview = AutoReview{};
    task.autoReview->maxRounds = 3;
    EXPECT_EQ(InspectorRules::reviewDetail(task), std::nullopt);
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::changesRequested}, ReviewRound{2, ReviewRound::Verdict::inProgress}};
    EXPECT_EQ(InspectorRules::reviewDetail(task), "round 2 of 3");
}

TEST(InspectorRules, ComposerStartsSteeringOnlyWhileAnAgentWorks)
{
    for (const TaskState state : allTaskStates) {
        SCOPED_TRACE(std::string(label(state)));
        ZezuzozTask task = inspectedTask(state);
        EXPECT_FALSE(InspectorRules::startsSteering(task)) << "no agent";
        task.agent = Agent{"Builder"};
        const bool working = state == TaskState::planning || state == TaskState::awaitingApproval || state == TaskState::backlog
            || state == TaskState::building || state == TaskState::reviewing;
        EXPECT_EQ(InspectorRules::startsSteering(task), working);
    }
}

TEST(InspectorRules, OpenRequestsLeaveOutAppliedOnesAndCommentsAppendPostedOnes)
{
    std::vector<ChangeRequest> requests(3);
    requests[0].text = "a";
    requests[1].text = "b";
    requests[1].status = ChangeRequest::Status::applied;
    requests[2].text = "c";
    requests[2].status = ChangeRequest::Status::applying;
    const auto open = InspectorRules::openRequests(requests);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].text, "a");
    EXPECT_EQ(open[1].text, "c");

    ZezuzozTask task = inspectedTask(TaskState::building);
    task.comments.resize(3);
    task.comments[2].text = "third";
    std::map<std::string, std::vector<Comment>> posted{{"T-1", {Comment{}}}, {"T-2", {Comment{}, Comment{}}}};
    posted["T-1"][0].text = "posted";
    const auto all = InspectorRules::comments(task, posted);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].text, "third");
    EXPECT_EQ(all[3].text, "posted");
    EXPECT_EQ(InspectorRules::comments(task, {}).size(), 3u);
}

TEST(InspectorRules, EscapeClosesOnlyWhenNothingElseWantsIt)
{
    struct EscapeCase {
        bool composer;
        bool lightbox;
        bool palette;
        bool closes;
    };
    const EscapeCase cases[] = {
        {false, false, false, true}, {true, false, false, false}, {false, true, false, false}, {false, false, true, false}, {true, true, true, false},
    };
    for (const EscapeCase& row : cases)
        EXPECT_EQ(InspectorRules::escapeCloses(row.composer, row.lightbox, row.palette), row.closes)
            << row.composer << row.lightbox << row.palette;
}

} // namespace
