#include <TarvoZezuzoz/Models/Steering/ChangeRequestRules.h>
#include <TarvoZezuzoz/Models/Steering/PlanSectionRules.h>
#include <TarvoZezuzoz/Models/SteeringRules.h>

#include <gtest/gtest.h>

namespace {

using Progress = PlanStep::Progress;

ZezuzozTask task(TaskState state, bool withAgent, std::vector<std::optional<Progress>> progress = {})
{
    ZezuzozTask shown;
    shown.id = "ATL-7";
    shown.state = state;
    if (withAgent)
        shown.agent = Agent{"Tarvo 2", {}, false};
    for (const auto& each : progress)
        shown.plan.push_back(PlanStep{"step", "src/a.ts", std::nullopt, each});
    return shown;
}

TEST(SteeringRules, WhoCanBeSteeredAndWhoTakesAMockupChange)
{
    struct Row {
        TaskState state;
        bool agent;
        bool steerable;
        bool mockup;
    };
    const Row rows[] = {
        {TaskState::drafting, true, false, false},     {TaskState::planning, true, true, true},
        {TaskState::awaitingApproval, true, true, true}, {TaskState::backlog, true, true, false},
        {TaskState::building, true, true, false},     {TaskState::reviewing, true, true, false},
        {TaskState::merged, true, false, false},      {TaskState::cancelled, true, false, false},
        {TaskState::closed, true, false, false},      {TaskState::planning, false, false, false},
        {TaskState::building, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(label(row.state)) + (row.agent ? " with agent" : " without agent"));
        const ZezuzozTask shown = task(row.state, row.agent);
        EXPECT_EQ(Steering::isSteerable(shown), row.steerable);
        EXPECT_EQ(Steering::canRequestMockupChange(shown), row.mockup);
    }
}

TEST(SteeringRules, TheFirstActiveStepDecidesWhenASteerLands)
{
    struct Row {
        const char* name;
        std::vector<std::optional<Progress>> plan;
        std::optional<std::size_t> active;
        const char* timing;
    };
    const Row rows[] = {
        {"third", {Progress::done, Progress::done, Progress::active}, 2, "Applies after step 3"},
        {"secondOfTwo", {Progress::done, Progress::active, Progress::pending, Progress::active}, 1, "Applies after step 2"},
        {"none", {Progress::done, std::nullopt}, std::nullopt, "Applies at the next step"},
        {"empty", {}, std::nullopt, "Applies at the next step"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ZezuzozTask shown = task(TaskState::building, true, row.plan);
        EXPECT_EQ(Steering::activeStep(shown), row.active);
        EXPECT_EQ(Steering::steerTiming(shown), row.timing);
    }
    EXPECT_EQ(Steering::steerTiming(task(TaskState::planning, false)), "The agent will fold this into the plan");
    ZezuzozTask awaiting = task(TaskState::awaitingApproval, true);
    awaiting.planVersion = 3;
    EXPECT_EQ(Steering::steerTiming(awaiting), "Tarvo 2 will post plan v4");
    EXPECT_EQ(Steering::steerTiming(task(TaskState::reviewing, true)), "Sends ATL-7 back to Building");
}

TEST(PlanSectionRules, TweakIsOfferedOnStepsStillOpenAboutAFile)
{
    struct Row {
        const char* name;
        TaskState state;
        PlanStep step;
        bool offered;
    };
    const Row rows[] = {
        {"pending", TaskState::building, {"a", "src/a.ts", std::nullopt, Progress::pending}, true},
        {"noProgress", TaskState::planning, {"a", "src/a.ts", std::nullopt, std::nullopt}, true},
        {"done", TaskState::building, {"a", "src/a.ts", std::nullopt, Progress::done}, false},
        {"noFile", TaskState::building, {"a", "", std::nullopt, Progress::pending}, false},
        {"reviewing", TaskState::reviewing, {"a", "src/a.ts", std::nullopt, Progress::pending}, false},
        {"merged", TaskState::merged, {"a", "src/a.ts", std::nullopt, Progress::pending}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PlanSectionRules::canTweak(task(row.state, true), row.step), row.offered) << row.name;
}

TEST(PlanSectionRules, ATweakRecordsATrimmedQueuedRequestOnItsStep)
{
    const ZezuzozTask shown = task(TaskState::building, true, {Progress::done, Progress::active, Progress::pending});
    const Agent me{"Lea Dorvan", {}, true};
    EXPECT_FALSE(PlanSectionRules::tweakRequest(shown, 2, " \n\t ", me));
    const std::optional<ChangeRequest> request = PlanSectionRules::tweakRequest(shown, 2, "  keep the alias\nfor now \n", me);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->text, "keep the alias\nfor now");
    EXPECT_EQ(request->anchor, "Step 3");
    EXPECT_EQ(request->status, ChangeRequest::Status::queued);
    EXPECT_EQ(request->when, "now");
    EXPECT_EQ(request->timing, "Applies after step 2");
    EXPECT_EQ(request->author, me);
    EXPECT_EQ(PlanSectionRules::tweakPlaceholder(shown, 2), "What should Tarvo 2 change about step 3?");
    EXPECT_EQ(PlanSectionRules::sendLabel(task(TaskState::building, false)), "Send to agent");
}

TEST(PlanSectionRules, PendingRequestsUnderAStepLeaveAppliedOnesOut)
{
    const Agent oskar{"Oskar Berg", {}, true};
    const std::vector<ChangeRequest> requests{
        {QUuid::createUuid(), oskar, "a", "Step 2", ChangeRequest::Status::applied, "3m", std::nullopt},
        {QUuid::createUuid(), oskar, "b", "Step 2", ChangeRequest::Status::queued, "2m", std::nullopt},
        {QUuid::createUuid(), oskar, "c", "Step 1", ChangeRequest::Status::queued, "2m", std::nullopt},
        {QUuid::createUuid(), oskar, "d", "Step 2", ChangeRequest::Status::applying, "1m", std::nullopt},
    };
    std::vector<std::string> texts;
    for (const ChangeRequest& request : PlanSectionRules::pendingRequests(requests, 1))
        texts.push_back(PlanSectionRules::pendingLine(request));
    EXPECT_EQ(texts, (std::vector<std::string>{"Oskar: b", "Oskar: d"}));
}

TEST(PlanSectionRules, TheHeaderFollowsStateVersionAndChanges)
{
    ZezuzozTask shown = task(TaskState::awaitingApproval, true, {Progress::pending, Progress::pending});
    shown.planVersion = 3;
    EXPECT_FALSE(PlanSectionRules::toggle(shown, true)) << "no marks, no toggle";
    EXPECT_FALSE(PlanSectionRules::changesShown(shown, std::nullopt));
    shown.plan[1].change = PlanStep::Modified{"old words"};
    EXPECT_TRUE(PlanSectionRules::changesShown(shown, std::nullopt)) << "a fresh revision shows its marks";
    EXPECT_FALSE(PlanSectionRules::changesShown(shown, false));
    EXPECT_EQ(PlanSectionRules::toggle(shown, true), "Hide changes");
    EXPECT_EQ(PlanSectionRules::toggle(shown, false), "Show changes from v2");
    EXPECT_EQ(PlanSectionRules::changeTag(shown.plan[1], true), "Changed");
    EXPECT_EQ(PlanSectionRules::oldText(shown.plan[1], true), "old words");
    EXPECT_FALSE(PlanSectionRules::changeTag(shown.plan[1], false));
    EXPECT_EQ(PlanSectionRules::versionBadge(shown), "v3");
    EXPECT_EQ(PlanSectionRules::title(shown.state), "Plan");
    EXPECT_FALSE(PlanSectionRules::progress(shown));
    shown.planVersion = 1;
    EXPECT_FALSE(PlanSectionRules::versionBadge(shown));
    const ZezuzozTask empty = task(TaskState::building, true);
    EXPECT_EQ(PlanSectionRules::progress(empty), "0 of 0 steps");
    EXPECT_EQ(PlanSectionRules::title(TaskState::planning), "Draft plan");
    EXPECT_EQ(PlanSectionRules::progress(task(TaskState::building, true, {Progress::done, Progress::active})), "1 of 2 steps");
}

TEST(ChangeRequestRules, TheApprovalsNoteNeedsAnOpenRequestAndApprovalsWhileAwaiting)
{
    const Agent oskar{"Oskar Berg", {}, true};
    const ChangeRequest queued{QUuid::createUuid(), oskar, "a", std::nullopt, ChangeRequest::Status::queued, "1m", std::nullopt};
    ChangeRequest applied = queued;
    applied.status = ChangeRequest::Status::applied;
    ZezuzozTask shown = task(TaskState::awaitingApproval, true);
    shown.planVersion = 3;
    shown.approvals = {oskar};
    EXPECT_EQ(ChangeRequestRules::approvalsNote(shown, {queued}), "Approvals reset when Tarvo 2 posts plan v4.");
    EXPECT_FALSE(ChangeRequestRules::approvalsNote(shown, {applied}));
    EXPECT_FALSE(ChangeRequestRules::approvalsNote(shown, {}));
    shown.agent.reset();
    EXPECT_EQ(ChangeRequestRules::approvalsNote(shown, {queued}), "Approvals reset when the agent posts plan v4.");
    shown.approvals.clear();
    EXPECT_FALSE(ChangeRequestRules::approvalsNote(shown, {queued}));
    shown.approvals = {oskar};
    shown.state = TaskState::building;
    EXPECT_FALSE(ChangeRequestRules::approvalsNote(shown, {queued}));
    EXPECT_EQ(ChangeRequestRules::chip(ChangeRequest::Status::applying).label, "Applying");
    EXPECT_EQ(ChangeRequestRules::chip(ChangeRequest::Status::applying).symbol, "arrow.triangle.2.circlepath");
}

TEST(ChangeRequestRules, TheLiveStripNamesTheAgentAndWhatItDoes)
{
    ZezuzozTask shown = task(TaskState::building, false);
    EXPECT_FALSE(ChangeRequestRules::showsLiveStrip(shown)) << "no live log";
    shown.liveLog = "npm test";
    EXPECT_TRUE(ChangeRequestRules::showsLiveStrip(shown));
    EXPECT_EQ(ChangeRequestRules::liveStripTitle(shown), "Agent is building");
    shown = task(TaskState::planning, true);
    shown.liveLog = "reading";
    EXPECT_EQ(ChangeRequestRules::liveStripTitle(shown), "Tarvo 2 is planning");
    shown.state = TaskState::reviewing;
    EXPECT_FALSE(ChangeRequestRules::showsLiveStrip(shown));
}

} // namespace
