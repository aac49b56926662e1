#include <TarvoZezuzoz/Models/TaskPage/TaskDetails.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace taskdetailstest {

using TS = TaskState;
using DR = DetailRow;

ZezuzozTask taskIn(TaskState state)
{
    ZezuzozTask task;
    task.id = "T-7";
    task.title = "Fix: the login page!";
    task.state = state;
    return task;
}

TEST(DetailRows, ABareTaskShowsOnlyTheRowsThatAlwaysShow)
{
    EXPECT_EQ(detailRows(taskIn(TS::reviewing), {}),
              (std::vector<DetailRow>{DR::goal, DR::effort, DR::owner, DR::reviewers, DR::agentModel, DR::shareable, DR::schedule,
                                      DR::branch}));
}

TEST(DetailRows, EveryRowInItsPlace)
{
    ZezuzozTask task = taskIn(TS::building);
    task.repo = "acme/web";
    task.after = {"T-1"};
    task.followUps = {FollowUpWork{.repo = "acme/api", .title = "Match"}};
    task.requires_ = {"gpu"};
    task.plan = {PlanStep{}};
    task.doneWhen = {DoneCriterion{}};
    task.diff = LineCounts{0, 0};
    const DetailFacts facts{.afterEditable = false, .hasWaitingText = true, .blocksOthers = true, .runsOn = RunsOnForm::queued};
    EXPECT_EQ(detailRows(task, facts),
              (std::vector<DetailRow>{DR::goal, DR::effort, DR::repo, DR::buildsOn, DR::waiting, DR::blocks, DR::otherRepos, DR::owner,
                                      DR::reviewers, DR::agentModel, DR::needs, DR::runsOn, DR::shareable, DR::schedule, DR::plan,
                                      DR::proofs, DR::changes, DR::branch}));
}

TEST(DetailRows, AnEditableEmptyBuildsOnListStillShowsItsRow)
{
    const auto rows = detailRows(taskIn(TS::backlog), {.afterEditable = true});
    EXPECT_NE(std::ranges::find(rows, DR::buildsOn), rows.end());
}

struct RunsOnCase {
    const char* name;
    std::function<ZezuzozTask()> task;
    RunsOnFacts facts;
    RunsOnForm form;
};

class RunsOn : public ::testing::TestWithParam<RunsOnCase> {};

TEST_P(RunsOn, FirstCaseThatAppliesDecides)
{
    EXPECT_EQ(runsOnForm(GetParam().task(), GetParam().facts), GetParam().form);
}

ZezuzozTask withLog(TaskState state)
{
    auto task = taskIn(state);
    task.liveLog = "Waiting for a runner";
    return task;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunsOn,
    ::testing::Values(
        RunsOnCase{"LiveWorker",
                   [] {
                       auto task = taskIn(TS::building);
                       task.worker = ZezuzozTask::Worker{.machine = "m-1"};
                       task.liveLog = "ignored";
                       return task;
                   },
                   {.signedIn = true}, RunsOnForm::workerMachine},
        RunsOnCase{"LiveLogWhileOpen", [] { return withLog(TS::building); }, {.signedIn = true}, RunsOnForm::liveLog},
        RunsOnCase{"LiveLogMerged", [] { return withLog(TS::merged); }, {.signedIn = true}, RunsOnForm::none},
        RunsOnCase{"LiveLogCancelled", [] { return withLog(TS::cancelled); }, {.signedIn = true}, RunsOnForm::none},
        RunsOnCase{"LiveLogClosed", [] { return withLog(TS::closed); }, {.signedIn = true}, RunsOnForm::none},
        RunsOnCase{"LiveNothing", [] { return taskIn(TS::building); }, {.signedIn = true, .queued = true}, RunsOnForm::none},
        RunsOnCase{"DemoSession", [] { return withLog(TS::building); }, {.hasLocalSession = true, .queued = true}, RunsOnForm::localMachine},
        RunsOnCase{"DemoQueued", [] { return taskIn(TS::backlog); }, {.queued = true}, RunsOnForm::queued},
        RunsOnCase{"DemoNeither", [] { return withLog(TS::building); }, {}, RunsOnForm::none}),
    [](const auto& info) { return info.param.name; });

struct TextCase {
    const char* name;
    std::function<ZezuzozTask()> task;
    std::function<std::string(const ZezuzozTask&)> text;
    std::string expected;
};

class DetailTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(DetailTexts, ReadExactly)
{
    const ZezuzozTask task = GetParam().task();
    EXPECT_EQ(GetParam().text(task), GetParam().expected);
}

ZezuzozTask planned(TaskState state, int steps, int version)
{
    auto task = taskIn(state);
    task.plan.resize(static_cast<std::size_t>(steps));
    task.planVersion = version;
    return task;
}

ZezuzozTask titled(std::string title)
{
    auto task = taskIn(TS::building);
    task.title = std::move(title);
    return task;
}

INSTANTIATE_TEST_SUITE_P(Cases, DetailTexts,
    ::testing::Values(
        TextCase{"PlanningDrafts", [] { return planned(TS::planning, 2, 1); }, planLine, "Drafting\u2026"},
        TextCase{"OneStep", [] { return planned(TS::backlog, 1, 2); }, planLine, "v2 \u00B7 1 step"},
        TextCase{"ThreeSteps", [] { return planned(TS::building, 3, 2); }, planLine, "v2 \u00B7 3 steps"},
        TextCase{"Proofs",
                 [] {
                     auto task = taskIn(TS::reviewing);
                     task.doneWhen = {DoneCriterion{.status = DoneCriterion::Status::proven}, DoneCriterion{}, DoneCriterion{}};
                     return task;
                 },
                 proofsLine, "1 of 3 proven"},
        TextCase{"BranchFromTitle", [] { return taskIn(TS::building); }, branchLine, "t-7-fix-the-login"},
        TextCase{"BranchKeepsEveryScript", [] { return titled("Café crème brûlée recipe"); }, branchLine, "t-7-café-crème-brûlée"},
        TextCase{"BranchOfNoWords", [] { return titled("???"); }, branchLine, "t-7-"},
        TextCase{"BranchGivenStaysAsIs",
                 [] {
                     auto task = taskIn(TS::building);
                     task.gitBranch = "Feature/Keep_THIS";
                     return task;
                 },
                 branchLine, "Feature/Keep_THIS"},
        TextCase{"AddedLines",
                 [] {
                     auto task = taskIn(TS::building);
                     task.diff = LineCounts{0, 0};
                     return task;
                 },
                 [](const ZezuzozTask& t) { return linesAddedText(*t.diff) + " " + linesRemovedText(*t.diff); }, "+0 \u22120"}),
    [](const auto& info) { return info.param.name; });

TEST(DateLabels, MonthAndDayInTheLocalesOwnOrder)
{
    const QDate start(2026, 10, 1);
    EXPECT_EQ(dateLabel(12, start, QLocale(QLocale::English, QLocale::UnitedStates)), "Oct 13");
    const std::string german = dateLabel(12, start, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.rfind("13.", 0), 0u) << german;
    EXPECT_NE(german.find("Okt"), std::string::npos) << german;
    EXPECT_EQ(scheduleLine({3, 3}, start, QLocale(QLocale::English, QLocale::UnitedStates)), "Oct 4 \u2192 Oct 4");
    EXPECT_EQ(scheduleLine({0, 30}, start, QLocale(QLocale::English, QLocale::UnitedStates)), "Oct 1 \u2192 Oct 31");
}

TEST(DateLabels, ADayBeyondTheCalendarReadsAsItsCount)
{
    EXPECT_EQ(dateLabel(1, QDate(), QLocale(QLocale::English, QLocale::UnitedStates)), "1");
}

TEST(DetailHelps, TagsAndBlockedChips)
{
    EXPECT_EQ(tagHelp("gpu"), "Only a machine tagged gpu runs it");
    EXPECT_EQ(blockedChipHelp("T-9", "Rate limits", "T-7"), "T-9 \u00B7 Rate limits builds once T-7 merges");
}

} // namespace taskdetailstest
