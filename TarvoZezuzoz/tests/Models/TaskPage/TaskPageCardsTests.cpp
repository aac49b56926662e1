#include <TarvoZezuzoz/Models/TaskPage/TaskPageCards.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace taskpagecardstest {

using TS = TaskState;
using DC = DecisionCard;
using IC = InfoCard;

ZezuzozTask taskIn(TaskState state, std::string id = "T-1")
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.state = state;
    return task;
}

ZezuzozTask::Worker builder()
{
    return {.role = "builder", .agent = "claude", .machine = "m1", .session = "s1"};
}

struct DecisionCase {
    const char* name;
    std::function<ZezuzozTask()> task;
    std::optional<WaitingAgent> waiting;
    std::vector<DecisionCard> cards;
};

class DecisionCards : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionCards, ShowInTheirFixedOrderOnlyUnderTheirCondition)
{
    EXPECT_EQ(decisionCards(GetParam().task(), GetParam().waiting), GetParam().cards);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecisionCards,
    ::testing::Values(
        DecisionCase{"QueuedDraftShowsNothing", [] { return taskIn(TS::drafting); }, std::nullopt, {}},
        DecisionCase{"PlanToApprove", [] { return taskIn(TS::awaitingApproval); }, std::nullopt, {DC::planApproval}},
        DecisionCase{"Backlog", [] { return taskIn(TS::backlog); }, std::nullopt, {DC::backlog}},
        DecisionCase{"ReviewingWithPullRequest",
                     [] {
                         auto task = taskIn(TS::reviewing);
                         task.pr = PullRequest{.number = 7};
                         return task;
                     },
                     std::nullopt, {DC::readyToMerge, DC::pullRequest}},
        DecisionCase{"ReviewingWithoutPullRequest", [] { return taskIn(TS::reviewing); }, std::nullopt, {DC::readyToMerge}},
        DecisionCase{"MergedWithPullRequest",
                     [] {
                         auto task = taskIn(TS::merged);
                         task.pr = PullRequest{.number = 7};
                         return task;
                     },
                     std::nullopt, {DC::pullRequest}},
        DecisionCase{"PermissionPromptWithHandRaised",
                     [] {
                         auto task = taskIn(TS::building);
                         task.worker = builder();
                         task.hand = HandRaise{};
                         return task;
                     },
                     WaitingAgent{.asksPermission = true}, {DC::waitingAgent}},
        DecisionCase{"WaitingWithoutPromptNoHand",
                     [] {
                         auto task = taskIn(TS::building);
                         task.worker = builder();
                         return task;
                     },
                     WaitingAgent{.asksPermission = false}, {DC::waitingAgent}},
        DecisionCase{"WaitingWithoutPromptHandRaisedLeavesItToTheBanner",
                     [] {
                         auto task = taskIn(TS::building);
                         task.worker = builder();
                         task.hand = HandRaise{};
                         return task;
                     },
                     WaitingAgent{.asksPermission = false}, {}},
        DecisionCase{"WaitingButNoWorker", [] { return taskIn(TS::building); }, WaitingAgent{.asksPermission = true}, {}}),
    [](const auto& info) { return info.param.name; });

struct InfoCase {
    const char* name;
    std::function<ZezuzozTask()> task;
    bool hasRisk;
    std::vector<InfoCard> cards;
};

class InfoCards : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoCards, DetailsAlwaysTheRestByCondition)
{
    EXPECT_EQ(infoCards(GetParam().task(), GetParam().hasRisk), GetParam().cards);
}

INSTANTIATE_TEST_SUITE_P(Cases, InfoCards,
    ::testing::Values(
        InfoCase{"NothingElseToShow", [] { return taskIn(TS::drafting); }, false, {IC::details}},
        InfoCase{"Everything",
                 [] {
                     auto task = taskIn(TS::building);
                     task.tickets = {TicketLink{.key = "ENG-1"}};
                     task.stages = {Wire::StageSpan{}};
                     task.effort = "Q3 launch";
                     task.plan = {PlanStep{.text = "Edit", .file = "a.cpp"}};
                     return task;
                 },
                 true, {IC::linkedWork, IC::risk, IC::time, IC::details, IC::effort, IC::filesInPlan}},
        InfoCase{"IntakeAloneLinksWork",
                 [] {
                     auto task = taskIn(TS::drafting);
                     task.intakeID = "in-1";
                     return task;
                 },
                 false, {IC::linkedWork, IC::details}},
        InfoCase{"PlanWithoutPathsListsNoFiles",
                 [] {
                     auto task = taskIn(TS::building);
                     task.plan = {PlanStep{.text = "Think"}};
                     return task;
                 },
                 false, {IC::details}}),
    [](const auto& info) { return info.param.name; });

TEST(TouchedFiles, DropEmptyPathsAndRepeatsKeepingPlanOrder)
{
    ZezuzozTask task = taskIn(TS::building);
    task.plan = {PlanStep{.file = "A"}, PlanStep{.file = ""}, PlanStep{.file = "B"}, PlanStep{.file = "A"}};
    EXPECT_EQ(touchedFiles(task), (std::vector<std::string>{"A", "B"}));
    task.plan = {PlanStep{.text = "Think"}};
    EXPECT_TRUE(touchedFiles(task).empty());
}

struct EditableCase {
    const char* name;
    std::function<ZezuzozTask()> task;
    bool signedIn;
    bool editable;
};

class AfterEditable : public ::testing::TestWithParam<EditableCase> {};

TEST_P(AfterEditable, ByStateAndWhatTheBuildAlreadyDid)
{
    EXPECT_EQ(afterEditable(GetParam().task(), GetParam().signedIn), GetParam().editable);
}

ZezuzozTask building(std::function<void(ZezuzozTask&)> shape)
{
    auto task = taskIn(TS::building);
    shape(task);
    return task;
}

INSTANTIATE_TEST_SUITE_P(Cases, AfterEditable,
    ::testing::Values(
        EditableCase{"Drafting", [] { return taskIn(TS::drafting); }, false, true},
        EditableCase{"Planning", [] { return taskIn(TS::planning); }, false, true},
        EditableCase{"AwaitingApproval", [] { return taskIn(TS::awaitingApproval); }, false, true},
        EditableCase{"Backlog", [] { return taskIn(TS::backlog); }, false, true},
        EditableCase{"Reviewing", [] { return taskIn(TS::reviewing); }, true, false},
        EditableCase{"Merged", [] { return taskIn(TS::merged); }, true, false},
        EditableCase{"Cancelled", [] { return taskIn(TS::cancelled); }, true, false},
        EditableCase{"Closed", [] { return taskIn(TS::closed); }, true, false},
        EditableCase{"BuildingUntouchedDemo", [] { return building([](ZezuzozTask&) {}); }, false, true},
        EditableCase{"BuildingWithProgressDemo", [] { return building([](ZezuzozTask& t) { t.progress = 0.2; }); }, false, false},
        EditableCase{"BuildingWithProgressLive", [] { return building([](ZezuzozTask& t) { t.progress = 0.2; }); }, true, true},
        EditableCase{"BuildingWithWorker", [] { return building([](ZezuzozTask& t) { t.worker = builder(); }); }, true, false},
        EditableCase{"BuildingWithDiff", [] { return building([](ZezuzozTask& t) { t.diff = LineCounts{1, 0}; }); }, true, false},
        EditableCase{"BuildingPushed", [] { return building([](ZezuzozTask& t) { t.pushed = "abc123"; }); }, true, false}),
    [](const auto& info) { return info.param.name; });

struct WaitingCase {
    const char* name;
    TaskState state;
    bool hasWorker;
    std::vector<std::string> after;
    std::optional<std::string> text;
};

class WaitingOnText : public ::testing::TestWithParam<WaitingCase> {};

TEST_P(WaitingOnText, NamesTheOpenTasksItWaitsOnByID)
{
    const std::vector<ZezuzozTask> tasks{taskIn(TS::building, "A-2"), taskIn(TS::reviewing, "A-3"), taskIn(TS::merged, "A-4"),
                                         taskIn(TS::closed, "A-5"), taskIn(TS::cancelled, "A-6")};
    ZezuzozTask task = taskIn(GetParam().state, "A-1");
    task.after = GetParam().after;
    if (GetParam().hasWorker)
        task.worker = builder();
    EXPECT_EQ(waitingOnText(task, tasks), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitingOnText,
    ::testing::Values(
        WaitingCase{"OneOpen", TS::backlog, false, {"A-2"}, "Waiting for A-2 to merge"},
        WaitingCase{"TwoOpen", TS::awaitingApproval, false, {"A-2", "A-3"}, "Waiting for A-2 and A-3 to merge"},
        WaitingCase{"ThreeOpenNoCommaBeforeAnd", TS::building, false, {"A-2", "A-3", "A-6"},
                    "Waiting for A-2, A-3 and A-6 to merge"},
        WaitingCase{"EndedAndUnknownDropped", TS::backlog, false, {"A-4", "Z-1", "A-2", "A-5"}, "Waiting for A-2 to merge"},
        WaitingCase{"AllMergedOrClosed", TS::backlog, false, {"A-4", "A-5"}, std::nullopt},
        WaitingCase{"NothingKnown", TS::backlog, false, {"Z-1"}, std::nullopt},
        WaitingCase{"Reviewing", TS::reviewing, false, {"A-2"}, std::nullopt},
        WaitingCase{"WithWorker", TS::building, true, {"A-2"}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct HeadlineCase {
    const char* name;
    std::vector<CICheck::Status> statuses;
    std::string headline;
};

class ChecksHeadline : public ::testing::TestWithParam<HeadlineCase> {};

TEST_P(ChecksHeadline, SaysTheWorstFirst)
{
    std::vector<CICheck> checks;
    for (const auto status : GetParam().statuses)
        checks.push_back(CICheck{.name = "c" + std::to_string(checks.size()), .status = status});
    EXPECT_EQ(checksHeadline(checks), GetParam().headline);
}

using CS = CICheck::Status;
INSTANTIATE_TEST_SUITE_P(Cases, ChecksHeadline,
    ::testing::Values(HeadlineCase{"None", {}, "No checks"},
                      HeadlineCase{"FailedBeatsRunning", {CS::failed, CS::running, CS::failed}, "2 failing"},
                      HeadlineCase{"OnePassed", {CS::passed}, "Check passed"},
                      HeadlineCase{"AllPassed", {CS::passed, CS::passed}, "All checks passed"},
                      HeadlineCase{"Running", {CS::passed, CS::running, CS::queued}, "1 running"},
                      HeadlineCase{"Queued", {CS::passed, CS::queued, CS::queued}, "2 queued"}),
    [](const auto& info) { return info.param.name; });

} // namespace taskpagecardstest
