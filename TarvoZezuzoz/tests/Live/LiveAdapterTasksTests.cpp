#include "LiveAdapterTesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace LiveAdapterTesting;
using LiveAdapterTesting::PrintTo;
using Shape = std::function<void(Wire::Task&)>;

std::vector<Wire::Goal> goals()
{
    Wire::Goal auth;
    auth.id = "g1";
    auth.name = "Auth overhaul";
    auth.repo = "web";
    auth.repos = {"web", "api"};
    Wire::Goal billing;
    billing.id = "g2";
    billing.name = "Billing";
    billing.repo = "billing";
    billing.repos = {"billing"};
    return {auth, billing};
}

ZezuzozTask convert(const Wire::Task& wire, std::optional<std::string> me = "linnea")
{
    return LiveAdapter::task(wire, goals(), members(), me, now);
}

ZezuzozTask convert(Wire::TaskState state, const Shape& shape)
{
    auto wire = task(std::move(state));
    shape(wire);
    return convert(wire);
}

TEST(LiveAdapterTask, CopiesAndResolvesTheMainFields)
{
    auto wire = task(Wire::TaskState::awaitingApproval);
    wire.brief = "Make sign-in fast";
    wire.owner = "oskar";
    wire.approvals = {"linnea", "planner"};
    wire.approvalsNeeded = 2;
    wire.reviews = {"ghost"};
    wire.requested = {"linnea"};
    wire.planVersion = 0;
    wire.updatedAt = secondsAgo(5400);
    wire.question = Wire::Question{"Which port?", {"80", "443"}, Wire::Role::planner, nowMs};
    wire.intake = "in-7";
    wire.agent = "codex";
    wire.model = "o4";
    wire.machine = "m2";
    wire.branch = "t1-sign-in";
    wire.after = {"t0"};
    wire.shareable = true;
    wire.priority = Wire::Priority::fromRaw("p9");
    wire.effort = "e1";
    wire.splitFrom = "t0";
    wire.followUps = {Wire::FollowUp{"api", "Tidy", "brief not carried", "t5"}};
    wire.classification = Wire::Classification{Wire::RiskLevel::high, true, {}, 1, nowMs};
    wire.createdAt = 1000;
    wire.draftRank = 2.5;
    wire.startAt = nowMs + 60'000;

    const ZezuzozTask converted = convert(wire);
    EXPECT_EQ(converted.id, "t1");
    EXPECT_EQ(converted.goalName, "Auth overhaul");
    EXPECT_EQ(converted.goalID, wire.goal);
    EXPECT_EQ(converted.title, "Sign-in page");
    EXPECT_EQ(converted.state, TaskState::awaitingApproval);
    EXPECT_EQ(converted.owner.name, "oskar");
    EXPECT_EQ(converted.detail, "Asked a question");
    EXPECT_TRUE(converted.needsYou);
    EXPECT_EQ(converted.updated, "1h");
    EXPECT_EQ(converted.brief, "Make sign-in fast");
    EXPECT_EQ(converted.spec, "Make sign-in fast");
    EXPECT_EQ(converted.question, "Which port?");
    EXPECT_EQ(converted.questionOptions, (std::vector<std::string>{"80", "443"}));
    ASSERT_EQ(converted.approvals.size(), 2u);
    EXPECT_EQ(converted.approvals[0].name, "Linnea Dorvan");
    EXPECT_EQ(converted.approvals[1].name, "Planner");
    EXPECT_EQ(converted.approvalsNeeded, 2);
    EXPECT_EQ(converted.reviews.at(0).name, "ghost");
    EXPECT_EQ(converted.requested.at(0).github, "linnea");
    EXPECT_EQ(converted.planVersion, 1);
    EXPECT_TRUE(converted.viewers.empty());
    EXPECT_EQ(converted.intakeID, "in-7");
    EXPECT_EQ(converted.builder, "codex");
    EXPECT_EQ(converted.model, "o4");
    EXPECT_EQ(converted.machine, "m2");
    EXPECT_EQ(converted.gitBranch, "t1-sign-in");
    EXPECT_EQ(converted.after, std::vector<std::string>{"t0"});
    EXPECT_TRUE(converted.shareable);
    EXPECT_EQ(converted.priority, "p9");
    EXPECT_EQ(converted.effort, "e1");
    EXPECT_EQ(converted.splitFrom, "t0");
    ASSERT_EQ(converted.followUps.size(), 1u);
    EXPECT_EQ(converted.followUps[0].repo, "api");
    EXPECT_EQ(converted.followUps[0].task, "t5");
    EXPECT_TRUE(converted.classifierReview);
    EXPECT_EQ(converted.createdAtMs, 1000u);
    EXPECT_EQ(converted.queueRank, 1000.0);
    EXPECT_EQ(converted.draftRank, 2.5);
    EXPECT_EQ(converted.startAt, now + std::chrono::minutes(1));
    EXPECT_EQ(converted.mergeAt, std::nullopt);
    EXPECT_EQ(converted.agent->name, "Planner");
    EXPECT_FALSE(converted.worker);
    EXPECT_TRUE(converted.requires_.empty());
    EXPECT_TRUE(converted.checksNotRun.empty());
}

TEST(LiveAdapterTask, MissingOptionalsGiveTheirFixedResults)
{
    const ZezuzozTask converted = convert(task(Wire::TaskState::drafting), std::nullopt);
    EXPECT_EQ(converted.detail, "Draft");
    EXPECT_FALSE(converted.needsYou);
    EXPECT_EQ(converted.progress, std::nullopt);
    EXPECT_EQ(converted.diff, std::nullopt);
    EXPECT_FALSE(converted.checksFailing);
    EXPECT_EQ(converted.question, std::nullopt);
    EXPECT_TRUE(converted.questionOptions.empty());
    EXPECT_EQ(converted.liveLog, std::nullopt);
    EXPECT_EQ(converted.footprint, std::nullopt);
    EXPECT_TRUE(converted.areas.empty());
    EXPECT_TRUE(converted.riskFactors.empty());
    EXPECT_EQ(converted.plannedRisk, RiskLevel::low);
    EXPECT_FALSE(converted.classifierReview);
    EXPECT_FALSE(converted.pr);
    EXPECT_EQ(converted.pushed, std::nullopt);
    EXPECT_EQ(converted.diffKey, std::nullopt);
    EXPECT_EQ(converted.priority, std::nullopt);
    EXPECT_FALSE(converted.autoReview);
    EXPECT_FALSE(converted.hand);
    EXPECT_EQ(converted.agent, std::nullopt);
    EXPECT_FALSE(converted.mergeForecast);
    EXPECT_EQ(converted.startAt, std::nullopt);
    EXPECT_EQ(converted.mergeFrom, std::nullopt);
    EXPECT_EQ(converted.span, (DayRange{11, 12}));
}

struct GoalRow {
    const char* label;
    std::string goal;
    std::optional<std::string> repo;
    const char* goalName;
    std::optional<std::string> expectedRepo;
};

class LiveAdapterTaskGoal : public testing::TestWithParam<GoalRow> {};

TEST_P(LiveAdapterTaskGoal, GoalByIdAndRepoOnlyForSeveralRepos)
{
    auto wire = task();
    wire.goal = GetParam().goal;
    wire.repo = GetParam().repo;
    const ZezuzozTask converted = convert(wire);
    EXPECT_EQ(converted.goalName, GetParam().goalName);
    EXPECT_EQ(converted.goalID, GetParam().goal);
    EXPECT_EQ(converted.repo, GetParam().expectedRepo);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterTaskGoal,
    testing::Values(GoalRow{"severalReposTaskRepo", "g1", "api", "Auth overhaul", "api"},
        GoalRow{"severalReposGoalRepo", "g1", std::nullopt, "Auth overhaul", "web"},
        GoalRow{"oneRepo", "g2", "billing", "Billing", std::nullopt},
        GoalRow{"unknownGoal", "g9", "api", "No goal", std::nullopt},
        GoalRow{"goalByIdNotName", "Billing", std::nullopt, "No goal", std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

struct ProgressRow {
    const char* label;
    Wire::TaskState state;
    std::size_t steps;
    std::size_t done;
    std::optional<double> progress;
};

class LiveAdapterTaskProgress : public testing::TestWithParam<ProgressRow> {};

TEST_P(LiveAdapterTaskProgress, ShareOfThePlanWhileBuilding)
{
    const auto& row = GetParam();
    EXPECT_EQ(convert(row.state, [&row](Wire::Task& w) { w.plan = plan(row.steps, row.done); }).progress, row.progress);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterTaskProgress,
    testing::Values(ProgressRow{"half", Wire::TaskState::building, 4, 2, 0.5},
        ProgressRow{"atLeastAFloor", Wire::TaskState::building, 40, 1, 0.04},
        ProgressRow{"noneDone", Wire::TaskState::building, 3, 0, 0.04},
        ProgressRow{"allDone", Wire::TaskState::building, 3, 3, 1.0},
        ProgressRow{"noPlan", Wire::TaskState::building, 0, 0, std::nullopt},
        ProgressRow{"reviewing", Wire::TaskState::reviewing, 4, 4, std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

struct StepRow {
    const char* label;
    Wire::TaskState state;
    Wire::PlanStep step;
    std::optional<PlanStep::Progress> progress;
    // 0 none, 1 added, 2 modified.
    std::size_t change;
};

class LiveAdapterTaskPlanStep : public testing::TestWithParam<StepRow> {};

Wire::PlanStep changedStep(bool added, std::optional<std::string> from, std::optional<Wire::StepProgress> progress)
{
    auto wire = step(std::move(progress));
    wire.added = added;
    wire.from = std::move(from);
    return wire;
}

TEST_P(LiveAdapterTaskPlanStep, ChangeMarksAndProgress)
{
    const auto& row = GetParam();
    const auto converted = convert(row.state, [&row](Wire::Task& w) { w.plan = {row.step}; }).plan.at(0);
    EXPECT_EQ(converted.text, "Do a thing");
    EXPECT_EQ(converted.file, "src/thing.cpp");
    EXPECT_EQ(converted.progress, row.progress);
    EXPECT_EQ(converted.change ? converted.change->index() + 1 : 0, row.change);
    if (const auto* modified = converted.change ? std::get_if<PlanStep::Modified>(&*converted.change) : nullptr) {
        EXPECT_EQ(modified->from, row.step.from);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterTaskPlanStep,
    testing::Values(StepRow{"addedBeatsFrom", Wire::TaskState::building,
                        changedStep(true, "old", Wire::StepProgress::done), PlanStep::Progress::done, 1},
        StepRow{"modified", Wire::TaskState::planning, changedStep(false, "old", Wire::StepProgress::active),
            PlanStep::Progress::active, 2},
        StepRow{"unknownProgressPending", Wire::TaskState::building,
            changedStep(false, std::nullopt, Wire::StepProgress::fromRaw("skipped")), PlanStep::Progress::pending, 0},
        StepRow{"noProgressWhileReviewing", Wire::TaskState::reviewing,
            changedStep(false, std::nullopt, Wire::StepProgress::active), std::nullopt, 0},
        StepRow{"stepWithoutProgress", Wire::TaskState::building, changedStep(false, std::nullopt, std::nullopt),
            std::nullopt, 0}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterTask, SpanCoversCreationToUpdatePlusOneDay)
{
    auto wire = task();
    wire.createdAt = secondsAgo(4 * 86400);
    wire.updatedAt = secondsAgo(4 * 86400);
    const int created = LiveAdapter::day(wire.createdAt, now);
    EXPECT_EQ(convert(wire).span, (DayRange{created, created + 1}));
    wire.updatedAt = nowMs;
    EXPECT_EQ(convert(wire).span, (DayRange{created, 12}));
    wire.createdAt = nowMs;
    wire.updatedAt = secondsAgo(4 * 86400);
    EXPECT_EQ(convert(wire).span, (DayRange{11, 12}));
}

struct LineRow {
    const char* label;
    Shape shape;
    std::optional<std::string> liveLog;
};

class LiveAdapterTaskLiveLog : public testing::TestWithParam<LineRow> {};

TEST_P(LiveAdapterTaskLiveLog, WaitingReplacesTheAgentLine)
{
    EXPECT_EQ(convert(Wire::TaskState::building, GetParam().shape).liveLog, GetParam().liveLog);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterTaskLiveLog,
    testing::Values(LineRow{"scheduled",
                        [](Wire::Task& w) {
                            w.waiting = "Scheduled for Tue 9:00";
                            w.liveLog = "Editing";
                        },
                        "Scheduled"},
        LineRow{"otherWaiting",
            [](Wire::Task& w) {
                w.waiting = "Waiting for a Mac";
                w.liveLog = "Editing";
            },
            "Waiting for a Mac"},
        LineRow{"agentLine", [](Wire::Task& w) { w.liveLog = "Editing"; }, "Editing"},
        LineRow{"nothing", [](Wire::Task&) {}, std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterTask, DiffGivesSizeFootprintAndKey)
{
    const auto withDiff = convert(Wire::TaskState::building, [](Wire::Task& w) {
        w.diff = Wire::Diff{12, 3, {"a", "b"}};
        w.footprint = Wire::Footprint{9, 900, true};
    });
    EXPECT_EQ(withDiff.diff->added, 12);
    EXPECT_EQ(withDiff.diff->removed, 3);
    EXPECT_EQ(withDiff.footprint->files, 2);
    EXPECT_EQ(withDiff.footprint->lines, 15);
    EXPECT_FALSE(withDiff.footprint->estimated);
    EXPECT_EQ(withDiff.diffKey, "+12-3");

    const auto withHead = convert(Wire::TaskState::building, [](Wire::Task& w) {
        w.diff = Wire::Diff{12, 3, {}};
        w.pr = pullRequest();
        w.pr->head = "abc123";
    });
    EXPECT_EQ(withHead.diffKey, "abc123+12-3");
    EXPECT_EQ(withHead.pushed, "abc123");

    const auto estimated = convert(Wire::TaskState::planning, [](Wire::Task& w) {
        w.footprint = Wire::Footprint{9, 900, true};
    });
    EXPECT_EQ(estimated.footprint->files, 9);
    EXPECT_EQ(estimated.footprint->lines, 900);
    EXPECT_TRUE(estimated.footprint->estimated);
    EXPECT_EQ(estimated.diffKey, std::nullopt);
}

struct AgentRow {
    const char* label;
    Wire::TaskState state;
    Shape shape;
    std::optional<std::string> agent;
    std::optional<std::string> workerRole;
};

class LiveAdapterTaskAgent : public testing::TestWithParam<AgentRow> {};

TEST_P(LiveAdapterTaskAgent, WorkerRoleOrStageAgent)
{
    const auto converted = convert(GetParam().state, GetParam().shape);
    EXPECT_EQ(converted.agent ? std::optional(converted.agent->name) : std::nullopt, GetParam().agent);
    EXPECT_EQ(converted.worker ? std::optional(converted.worker->role) : std::nullopt, GetParam().workerRole);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterTaskAgent,
    testing::Values(AgentRow{"builderWorker", Wire::TaskState::building, [](Wire::Task& w) { w.worker = worker(); },
                        "Builder", "builder"},
        AgentRow{"reviewerWorker", Wire::TaskState::reviewing,
            [](Wire::Task& w) { w.worker = worker(Wire::Role::reviewer); }, "Zadaraza", "reviewer"},
        AgentRow{"unknownRoleKeepsItsWord", Wire::TaskState::building,
            [](Wire::Task& w) { w.worker = worker(Wire::Role::fromRaw("scout")); }, "Zezuzoz", "scout"},
        AgentRow{"plannedBacklog", Wire::TaskState::backlog, [](Wire::Task& w) { w.plan = plan(1, 0); }, "Planner",
            std::nullopt},
        AgentRow{"unplannedBacklog", Wire::TaskState::backlog, [](Wire::Task&) {}, std::nullopt, std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterTask, WorkerCopiesItsPlace)
{
    const auto converted = convert(Wire::TaskState::building, [](Wire::Task& w) { w.worker = worker(); });
    ASSERT_TRUE(converted.worker);
    EXPECT_EQ(*converted.worker, (ZezuzozTask::Worker{"builder", "claude", "m1", "s1"}));
}

struct PullRow {
    const char* label;
    Wire::TaskState taskState;
    Wire::PRState prState;
    PullRequest::State expected;
};

class LiveAdapterTaskPullRequest : public testing::TestWithParam<PullRow> {};

TEST_P(LiveAdapterTaskPullRequest, StateWithCancelledTasksClosing)
{
    const auto& row = GetParam();
    const auto converted = convert(row.taskState, [&row](Wire::Task& w) {
        w.pr = pullRequest();
        w.pr->state = row.prState;
    });
    EXPECT_EQ(converted.pr->state, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterTaskPullRequest,
    testing::Values(PullRow{"draft", Wire::TaskState::reviewing, Wire::PRState::draft, PullRequest::State::draft},
        PullRow{"open", Wire::TaskState::reviewing, Wire::PRState::open, PullRequest::State::open},
        PullRow{"merged", Wire::TaskState::merged, Wire::PRState::merged, PullRequest::State::merged},
        PullRow{"closed", Wire::TaskState::reviewing, Wire::PRState::closed, PullRequest::State::closed},
        PullRow{
            "unknownIsOpen", Wire::TaskState::reviewing, Wire::PRState::fromRaw("locked"), PullRequest::State::open},
        PullRow{"cancelledOpenCloses", Wire::TaskState::cancelled, Wire::PRState::open, PullRequest::State::closed},
        PullRow{"cancelledDraftCloses", Wire::TaskState::cancelled, Wire::PRState::draft, PullRequest::State::closed},
        PullRow{"cancelledUnknownCloses", Wire::TaskState::cancelled, Wire::PRState::fromRaw("locked"),
            PullRequest::State::closed},
        PullRow{"cancelledMergedStays", Wire::TaskState::cancelled, Wire::PRState::merged, PullRequest::State::merged}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterTask, PullRequestChecksAndLinks)
{
    const auto converted = convert(Wire::TaskState::reviewing, [](Wire::Task& w) {
        w.pr = pullRequest(
            {check("lint", Wire::CheckStatus::failed), check("unit", Wire::CheckStatus::fromRaw("skipped"))});
        w.pr->url = "https://github.com/acme/web/pull/42";
        w.pr->checks[0].duration = "2:38";
        w.pr->checks[0].url = "https://ci.test/run/1";
        w.pr->checks[1].url = "not a link";
        w.pr->checks[1].required = false;
    });
    const PullRequest& pr = *converted.pr;
    EXPECT_EQ(pr.number, 42);
    EXPECT_EQ(pr.link, "https://github.com/acme/web/pull/42");
    EXPECT_EQ(pr.branch, "t1-sign-in");
    EXPECT_EQ(pr.base, "main");
    ASSERT_EQ(pr.checks.size(), 2u);
    EXPECT_EQ(pr.checks[0].status, CICheck::Status::failed);
    EXPECT_EQ(pr.checks[0].duration, "2:38");
    EXPECT_EQ(pr.checks[0].url, "https://ci.test/run/1");
    EXPECT_TRUE(pr.checks[0].required);
    EXPECT_EQ(pr.checks[1].status, CICheck::Status::queued);
    EXPECT_EQ(pr.checks[1].duration, "");
    EXPECT_EQ(pr.checks[1].url, std::nullopt);
    EXPECT_FALSE(pr.checks[1].required);
    EXPECT_TRUE(converted.checksFailing);

    const auto passing = convert(Wire::TaskState::reviewing,
        [](Wire::Task& w) { w.pr = pullRequest({check("lint", Wire::CheckStatus::passed)}); });
    EXPECT_FALSE(passing.checksFailing);
    EXPECT_EQ(passing.pr->link, std::nullopt);
}

struct ReviewRow {
    const char* label;
    Wire::TaskState state;
    Wire::ReviewVerdict last;
    std::uint32_t rounds;
    std::optional<std::size_t> keptRounds;
};

class LiveAdapterTaskReview : public testing::TestWithParam<ReviewRow> {};

TEST_P(LiveAdapterTaskReview, CancelledTasksDropTheRoundInProgress)
{
    const auto& row = GetParam();
    const auto converted
        = convert(row.state, [&row](Wire::Task& w) { w.autoReview = reviewEndingIn(row.last, row.rounds); });
    EXPECT_EQ(converted.autoReview ? std::optional(converted.autoReview->rounds.size()) : std::nullopt, row.keptRounds);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterTaskReview,
    testing::Values(ReviewRow{"cancelledOnlyRoundInProgress", Wire::TaskState::cancelled,
                        Wire::ReviewVerdict::inProgress, 1, std::nullopt},
        ReviewRow{"cancelledLastOfTwoInProgress", Wire::TaskState::cancelled, Wire::ReviewVerdict::inProgress, 2, 1},
        ReviewRow{"cancelledUnknownVerdictCountsAsInProgress", Wire::TaskState::cancelled,
            Wire::ReviewVerdict::fromRaw("x"), 2, 1},
        ReviewRow{"cancelledPassedStays", Wire::TaskState::cancelled, Wire::ReviewVerdict::passed, 2, 2},
        ReviewRow{"reviewingInProgressStays", Wire::TaskState::reviewing, Wire::ReviewVerdict::inProgress, 2, 2},
        ReviewRow{"cancelledWithoutRoundsStays", Wire::TaskState::cancelled, Wire::ReviewVerdict::inProgress, 0, 0}),
    [](const auto& row) { return std::string(row.param.label); });

Wire::TaskEvent event(std::string who, std::string text, std::uint64_t at)
{
    return Wire::TaskEvent{std::move(who), std::move(text), at, {}};
}

TEST(LiveAdapterTask, ActivityNewestFirstWithResolvedNames)
{
    const auto converted = convert(Wire::TaskState::building, [](Wire::Task& w) {
        w.events = {event("planner", "wrote the plan", secondsAgo(7200)), event("linnea", "approved", secondsAgo(120))};
    });
    ASSERT_EQ(converted.activity.size(), 2u);
    EXPECT_EQ(converted.activity[0].who, "Linnea Dorvan");
    EXPECT_EQ(converted.activity[0].text, "approved");
    EXPECT_EQ(converted.activity[0].when, "2m");
    EXPECT_EQ(converted.activity[1].who, "Planner");
    EXPECT_EQ(converted.activity[1].when, "2h");
}

struct MergeFromRow {
    const char* label;
    std::optional<std::uint64_t> mergeAt;
    std::vector<Wire::TaskEvent> events;
    std::optional<std::uint64_t> mergeFrom;
};

class LiveAdapterTaskMergeFrom : public testing::TestWithParam<MergeFromRow> {};

TEST_P(LiveAdapterTaskMergeFrom, CountdownStartsAtTheLatestAnnouncement)
{
    const auto& row = GetParam();
    const auto converted = convert(Wire::TaskState::reviewing, [&row](Wire::Task& w) {
        w.mergeAt = row.mergeAt;
        w.events = row.events;
    });
    EXPECT_EQ(converted.mergeFrom, row.mergeFrom ? std::optional(LiveAdapter::date(*row.mergeFrom)) : std::nullopt);
    EXPECT_EQ(converted.mergeAt, row.mergeAt ? std::optional(LiveAdapter::date(*row.mergeAt)) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Rows, LiveAdapterTaskMergeFrom,
    testing::Values(
        MergeFromRow{"laterAnnouncementWins", nowMs + 600'000,
            {event("zezuzoz", "will auto-merge in 10m", 1000), event("zezuzoz", "will auto-merge in 5m", 2000),
                event("linnea", "will auto-merge soon", 3000)},
            2000},
        MergeFromRow{"noMergeAt", std::nullopt, {event("zezuzoz", "will auto-merge in 10m", 1000)}, std::nullopt},
        MergeFromRow{"onlyOthersAnnounce", nowMs, {event("Zezuzoz", "will auto-merge in 10m", 1000)}, std::nullopt},
        MergeFromRow{"textMustBegin", nowMs, {event("zezuzoz", "It will auto-merge", 1000)}, std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(LiveAdapterTask, RiskAreasFactorsAndLevels)
{
    const auto converted = convert(Wire::TaskState::building, [](Wire::Task& w) {
        Wire::Risk risk;
        risk.level = Wire::RiskLevel::fromRaw("critical");
        risk.areas = {"auth"};
        risk.factors = std::vector{
            Wire::RiskFactor{Wire::RiskFactorSource::planner, "Touches sign-in", Wire::RiskLevel::high, "why",
                std::vector<std::string>{"a.cpp"}},
            Wire::RiskFactor{
                Wire::RiskFactorSource::fromRaw("oracle"), "Hunch", Wire::RiskLevel::low, std::nullopt, std::nullopt},
            Wire::RiskFactor{Wire::RiskFactorSource::classifier, "Model says", Wire::RiskLevel::fromRaw("x"),
                std::nullopt, std::nullopt},
            Wire::RiskFactor{Wire::RiskFactorSource::size, "Big", Wire::RiskLevel::medium, std::nullopt, std::nullopt},
            Wire::RiskFactor{
                Wire::RiskFactorSource::acceptance, "Accepted", Wire::RiskLevel::low, std::nullopt, std::nullopt},
        };
        w.risk = risk;
    });
    EXPECT_EQ(converted.plannedRisk, RiskLevel::medium);
    EXPECT_EQ(converted.areas, std::vector<std::string>{"auth"});
    ASSERT_EQ(converted.riskFactors.size(), 5u);
    EXPECT_EQ(converted.riskFactors[0],
        (RiskFactor{RiskFactor::Source::planner, "Touches sign-in", RiskLevel::high, "why", {"a.cpp"}}));
    EXPECT_EQ(converted.riskFactors[1].source, RiskFactor::Source::check);
    EXPECT_EQ(converted.riskFactors[1].level, RiskLevel::low);
    EXPECT_TRUE(converted.riskFactors[1].files.empty());
    EXPECT_EQ(converted.riskFactors[2].source, RiskFactor::Source::classifier);
    EXPECT_EQ(converted.riskFactors[2].level, RiskLevel::medium);
    EXPECT_EQ(converted.riskFactors[3].source, RiskFactor::Source::size);
    EXPECT_EQ(converted.riskFactors[4].source, RiskFactor::Source::acceptance);

    const auto high = convert(Wire::TaskState::building, [](Wire::Task& w) {
        w.risk = Wire::Risk{Wire::RiskLevel::high, {}, {}, std::nullopt};
    });
    EXPECT_EQ(high.plannedRisk, RiskLevel::high);
    EXPECT_TRUE(high.riskFactors.empty());
}

TEST(LiveAdapterTask, TicketsCommentsChangesAndCriteria)
{
    const auto wireTask = [] {
        auto w = task(Wire::TaskState::building);
        w.tickets = {Wire::TicketLink{"JiRa", "OPS-1", "Outage", "Open", "https://j.test/OPS-1", true},
            Wire::TicketLink{"github", "#9", "Bug", "Done", std::nullopt, false}};
        Wire::Comment comment;
        comment.id = "c1";
        comment.author = "oskar";
        comment.text = "Nice";
        comment.at = secondsAgo(300);
        comment.anchor = "src/a.cpp:L3";
        comment.mentions = std::vector<std::string>{"linnea"};
        comment.source = "github";
        w.comments = {comment};
        w.changes = {Wire::ChangeRequest{"x", "linnea", "Use OAuth", secondsAgo(60), "Step 2",
                         Wire::ChangeStatus::applied, "Applied in v2"},
            Wire::ChangeRequest{
                "x", "linnea", "Also", nowMs, std::nullopt, Wire::ChangeStatus::fromRaw("lost"), std::nullopt}};
        Wire::DoneItem proven{"Logs in", Wire::ProofKind::video, Wire::ProofStatus::proven, std::nullopt};
        proven.evidence = Wire::Evidence{};
        proven.evidence->kind = Wire::ProofKind::video;
        proven.evidence->summary = "Recording";
        w.doneWhen = {proven,
            Wire::DoneItem{
                "Fast", Wire::ProofKind::fromRaw("vibes"), Wire::ProofStatus::fromRaw("maybe"), std::nullopt}};
        return w;
    }();
    const auto converted = convert(wireTask);
    ASSERT_EQ(converted.tickets.size(), 2u);
    EXPECT_EQ(converted.tickets[0], (TicketLink{TicketLink::System::jira, "OPS-1", "Outage", "Open", 0, true}));
    EXPECT_EQ(converted.tickets[1].system, TicketLink::System::linear);

    ASSERT_EQ(converted.comments.size(), 1u);
    EXPECT_EQ(converted.comments[0].author.name, "oskar");
    EXPECT_EQ(converted.comments[0].when, "5m");
    EXPECT_EQ(converted.comments[0].anchor, "src/a.cpp:L3");
    EXPECT_EQ(converted.comments[0].id, "c1");
    EXPECT_EQ(converted.comments[0].mentions, std::vector<std::string>{"linnea"});
    EXPECT_EQ(converted.comments[0].source, "github");

    ASSERT_EQ(converted.changeRequests.size(), 2u);
    EXPECT_EQ(converted.changeRequests[0].status, ChangeRequest::Status::applied);
    EXPECT_EQ(converted.changeRequests[0].when, "1m");
    EXPECT_EQ(converted.changeRequests[0].anchor, "Step 2");
    EXPECT_EQ(converted.changeRequests[0].timing, "Applied in v2");
    EXPECT_EQ(converted.changeRequests[1].status, ChangeRequest::Status::queued);
    // Identities follow the task and the place: the same on every conversion, apart within one task
    // and between tasks.
    EXPECT_NE(converted.changeRequests[0].id, converted.changeRequests[1].id);
    EXPECT_EQ(converted.changeRequests[0].id, convert(wireTask).changeRequests[0].id);
    EXPECT_EQ(converted.changeRequests[1].id, convert(wireTask).changeRequests[1].id);
    Wire::Task other = wireTask;
    other.id = "t2";
    EXPECT_NE(converted.changeRequests[0].id, convert(other).changeRequests[0].id);

    ASSERT_EQ(converted.doneWhen.size(), 2u);
    EXPECT_EQ(converted.doneWhen[0].proof, DoneCriterion::ProofKind::video);
    EXPECT_EQ(converted.doneWhen[0].status, DoneCriterion::Status::proven);
    ASSERT_TRUE(converted.doneWhen[0].evidence);
    EXPECT_EQ(std::get<DoneCriterion::Video>(*converted.doneWhen[0].evidence).caption, "Recording");
    EXPECT_EQ(converted.doneWhen[1].proof, DoneCriterion::ProofKind::terminal);
    EXPECT_EQ(converted.doneWhen[1].status, DoneCriterion::Status::pending);
    EXPECT_EQ(converted.doneWhen[1].evidence, std::nullopt);
}

TEST(LiveAdapterTask, HandMockupsAndForecast)
{
    const auto converted = convert(Wire::TaskState::building, [](Wire::Task& w) {
        w.hand = Wire::Hand{Wire::HandReason::overBudget, "Spent it", secondsAgo(90), "oskar", {}};
        Wire::Mockup mockup;
        mockup.id = "m1";
        mockup.kind = "terminal";
        w.mockups = {mockup};
        w.mergeForecast = Wire::MergeForecast{{Wire::MergeOverlap{"t2", {"a.cpp"}}}, {"b.cpp"}, "t3", nowMs, "main"};
        w.requires_ = std::vector<std::string>{"mac"};
    });
    ASSERT_TRUE(converted.hand);
    EXPECT_EQ(converted.hand->headline, "Over budget");
    EXPECT_EQ(converted.hand->assignee.github, "oskar");
    EXPECT_EQ(converted.hand->since, "1m");
    EXPECT_EQ(converted.detail, "Needs a hand");
    ASSERT_EQ(converted.mockups.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Mockup::Terminal>(converted.mockups[0].kind));
    ASSERT_TRUE(converted.mergeForecast);
    EXPECT_EQ(converted.mergeForecast->overlaps, (std::vector{MergeForecast::Overlap{"t2", {"a.cpp"}}}));
    EXPECT_EQ(converted.mergeForecast->conflicts, std::vector<std::string>{"b.cpp"});
    EXPECT_EQ(converted.mergeForecast->since, "t3");
    EXPECT_EQ(converted.mergeForecast->checkedAt, now);
    EXPECT_EQ(converted.mergeForecast->base, "main");
    EXPECT_EQ(converted.requires_, std::vector<std::string>{"mac"});
}

} // namespace

namespace {

TEST(LiveAdapterTask, CountsBeyondAnIntStayAtItsLargestValue)
{
    constexpr std::uint32_t huge = 4'000'000'000u;
    const auto converted = convert(Wire::TaskState::building, [](Wire::Task& w) {
        w.planVersion = huge;
        w.approvalsNeeded = huge;
        w.diff = Wire::Diff{huge, huge, {}};
        w.pr = pullRequest();
        w.pr->number = huge;
    });
    constexpr int largest = std::numeric_limits<int>::max();
    EXPECT_EQ(converted.planVersion, largest);
    EXPECT_EQ(converted.approvalsNeeded, largest);
    EXPECT_EQ(converted.diff->added, largest);
    EXPECT_EQ(converted.footprint->lines, largest);
    EXPECT_EQ(converted.pr->number, largest);
}

} // namespace
