#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/CheckLog/DemoChecks.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

CICheck ciCheck(std::string name, CICheck::Status status, std::string duration = "0:30")
{
    return CICheck{std::move(name), status, std::move(duration), true, std::nullopt};
}

// A task in review whose pull request #12 has lint passed, e2e failed and unit failed.
ZezuzozTask reviewedTask(std::string id = "A-1")
{
    auto task = sampleTask(std::move(id), TaskState::reviewing);
    task.checksFailing = true;
    task.pr = PullRequest{.number = 12, .state = PullRequest::State::open,
                          .checks = {ciCheck("lint", CICheck::Status::passed), ciCheck("e2e", CICheck::Status::failed),
                                     ciCheck("unit", CICheck::Status::failed)}};
    return task;
}

std::vector<std::pair<CICheck::Status, std::string>> checkStates(const ZezuzozTask& task)
{
    std::vector<std::pair<CICheck::Status, std::string>> states;
    for (const auto& each : task.pr->checks)
        states.emplace_back(each.status, each.duration);
    return states;
}

class Checks : public TaskActionFixture {};

// Logs -------------------------------------------------------------------------------------------

TEST_F(Checks, ALogNeverAskedForIsLoadingInEitherMode)
{
    const CheckLogRequest request{"A-1", "e2e"};
    EXPECT_EQ(state().operations().checkLog(request), CheckLogLoad(CheckLogLoading{}));
    goLiveWith();
    EXPECT_EQ(state().operations().checkLog(request), CheckLogLoad(CheckLogLoading{}));
}

struct SampleLogRow {
    const char* name;
    std::string check;
    bool failing;
};

class SampleLog : public Checks, public ::testing::WithParamInterface<SampleLogRow> {};

TEST_P(SampleLog, ArrivesAfterAMomentFailingOnlyForAFailedCheck)
{
    useTasks({reviewedTask()});
    const auto changes = std::make_shared<int>(0);
    QObject::connect(&state().operations(), &TaskOperations::checkLogsChanged, &state(), [changes] { ++*changes; });
    state().operations().showCheckLog("A-1", GetParam().check);
    const CheckLogRequest request{"A-1", GetParam().check};
    EXPECT_EQ(state().sheets().checkLogShown(), request);
    EXPECT_EQ(state().operations().checkLog(request), CheckLogLoad(CheckLogLoading{}));
    clock.advance(TaskOperations::sampleLogDelay - 1ms);
    EXPECT_EQ(state().operations().checkLog(request), CheckLogLoad(CheckLogLoading{}));
    clock.advance(1ms);
    EXPECT_EQ(state().operations().checkLog(request), CheckLogLoad(DemoChecks::sampleLog(GetParam().check, GetParam().failing)));
    EXPECT_EQ(std::get<CheckLog>(state().operations().checkLog(request)).failedStep.has_value(), GetParam().failing);
    EXPECT_EQ(*changes, 2);
}

INSTANTIATE_TEST_SUITE_P(Checks, SampleLog,
    ::testing::Values(SampleLogRow{"Failed", "e2e", true}, SampleLogRow{"Passed", "lint", false},
                      SampleLogRow{"Unknown", "nothing", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(Checks, LiveLogsComeFromTheFactoryAndARerunForgetsThem)
{
    goLiveWith();
    const CheckLogRequest request{"t1", "e2e"};
    state().operations().showCheckLog("t1", "e2e");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.checkLog","id":"t1","check":"e2e"})"));
    reply(Wire::ServerToClientCheckLog{"t1", "e2e", std::nullopt, "boom", false, std::string("Run e2e")},
          [&] { return std::holds_alternative<CheckLog>(state().operations().checkLog(request)); });
    EXPECT_EQ(std::get<CheckLog>(state().operations().checkLog(request)).text, "boom");

    state().operations().rerunCheck("t1", "e2e");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.rerunCheck","id":"t1","check":"e2e"})"));
    EXPECT_EQ(state().operations().checkLog(request), CheckLogLoad(CheckLogLoading{}));
    EXPECT_EQ(toastText(), "Running e2e again");
}

// Live actions -------------------------------------------------------------------------------------

struct LiveCheckRow {
    const char* name;
    std::function<void(AppState&)> act;
    std::string sent;
    std::string toast;
};

class LiveCheckAction : public Checks, public ::testing::WithParamInterface<LiveCheckRow> {};

TEST_P(LiveCheckAction, SendsOneMessageAndChangesNothingLocally)
{
    goLiveWith();
    const ZezuzozTask before = *state().taskSource().task("t1");
    GetParam().act(state());
    EXPECT_EQ(sentOne(), parsed(GetParam().sent));
    EXPECT_EQ(toastText(), GetParam().toast);
    EXPECT_EQ(state().taskSource().task("t1")->activity.size(), before.activity.size());
}

TEST_P(LiveCheckAction, OfflineShowsOnlyTheOfflineToast)
{
    goLiveWith();
    dropConnection();
    GetParam().act(state());
    EXPECT_EQ(toastText(), "You're offline: not sent");
}

INSTANTIATE_TEST_SUITE_P(Checks, LiveCheckAction,
    ::testing::Values(
        LiveCheckRow{"RerunOne", [](AppState& s) { s.operations().rerunCheck("t1", "lint"); },
                     R"({"type":"task.rerunCheck","id":"t1","check":"lint"})", "Running lint again"},
        LiveCheckRow{"RerunFailed", [](AppState& s) { s.operations().rerunFailedChecks("t1"); },
                     R"({"type":"task.rerunChecks","id":"t1"})", "Running t1's failed checks again"},
        LiveCheckRow{"Fix", [](AppState& s) { s.operations().fixFailedChecks("t1"); }, R"({"type":"task.fixChecks","id":"t1"})",
                     "Sent t1 back to its builder to fix CI"},
        LiveCheckRow{"Recheck", [](AppState& s) { s.operations().recheckGitHub("t1"); },
                     R"({"type":"task.recheckGitHub","id":"t1"})", "Checking GitHub…"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Checks, AnOfflineRerunKeepsTheLoadedLog)
{
    goLiveWith();
    const CheckLogRequest request{"t1", "e2e"};
    state().operations().loadCheckLog(request);
    reply(Wire::ServerToClientCheckLog{"t1", "e2e", std::nullopt, "boom", false, std::nullopt},
          [&] { return std::holds_alternative<CheckLog>(state().operations().checkLog(request)); });
    dropConnection();
    state().operations().rerunCheck("t1", "e2e");
    EXPECT_TRUE(std::holds_alternative<CheckLog>(state().operations().checkLog(request)));
}

TEST_F(Checks, AnUnknownTaskIsLeftAloneInEitherMode)
{
    useTasks({reviewedTask()});
    for (const auto& act : {std::function<void()>([&] { state().operations().rerunCheck("B-9", "e2e"); }),
                            std::function<void()>([&] { state().operations().rerunFailedChecks("B-9"); }),
                            std::function<void()>([&] { state().operations().fixFailedChecks("B-9"); }),
                            std::function<void()>([&] { state().operations().recheckGitHub("B-9"); })}) {
        act();
        clock.advance(TaskOperations::demoChecksDelay);
        EXPECT_EQ(toastText(), "");
    }
    EXPECT_TRUE(state().demo().steering().empty());
    goLiveWith();
    state().operations().rerunFailedChecks("nope");
    EXPECT_TRUE(sentSinceLast().empty());
}

// Demo actions -----------------------------------------------------------------------------------

using Status = CICheck::Status;

TEST_F(Checks, DemoRerunOfTheLastFailedCheckPassesItAndClearsTheFlag)
{
    auto task = reviewedTask();
    task.pr->checks[1].status = Status::passed;
    useTasks({task});
    state().operations().rerunCheck("A-1", "unit");
    EXPECT_EQ(checkStates(taskNamed("A-1"))[2], std::pair(Status::running, std::string()));
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Re-ran unit");
    EXPECT_EQ(toastText(), "Running unit again on #12");
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_EQ(checkStates(taskNamed("A-1"))[2], std::pair(Status::passed, std::string("2:24")));
    EXPECT_FALSE(taskNamed("A-1").checksFailing);
}

TEST_F(Checks, DemoRerunKeepsTheFlagWhileAnotherCheckFails)
{
    useTasks({reviewedTask()});
    state().operations().rerunCheck("A-1", "e2e");
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_EQ(checkStates(taskNamed("A-1"))[1], std::pair(Status::passed, std::string("2:17")));
    EXPECT_TRUE(taskNamed("A-1").checksFailing);
}

TEST_F(Checks, DemoRerunOfAMissingCheckOnlyToasts)
{
    useTasks({reviewedTask()});
    const auto before = checkStates(taskNamed("A-1"));
    state().operations().rerunCheck("A-1", "deploy");
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_EQ(checkStates(taskNamed("A-1")), before);
    EXPECT_TRUE(taskNamed("A-1").activity.empty());
    EXPECT_EQ(toastText(), "Running deploy again on #12");
}

TEST_F(Checks, DemoRerunDropsTheSampleLog)
{
    useTasks({reviewedTask()});
    const CheckLogRequest request{"A-1", "e2e"};
    state().operations().loadCheckLog(request);
    clock.advance(TaskOperations::sampleLogDelay);
    ASSERT_TRUE(std::holds_alternative<CheckLog>(state().operations().checkLog(request)));
    state().operations().rerunCheck("A-1", "e2e");
    EXPECT_EQ(state().operations().checkLog(request), CheckLogLoad(CheckLogLoading{}));
}

TEST_F(Checks, DemoRerunOfFailedChecksPassesThemAndStartsTheCountdown)
{
    // Small and low-risk: once green, the default policy lets it merge without a review.
    auto task = reviewedTask();
    ZezuzozData::joinSampleGoal(task, "Billing v2");
    task.footprint = Footprint{1, 10, false};
    useTasks({task});
    state().operations().rerunFailedChecks("A-1");
    EXPECT_EQ(checkStates(taskNamed("A-1"))[1].first, Status::running);
    EXPECT_EQ(checkStates(taskNamed("A-1"))[2].first, Status::running);
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Re-ran failed checks");
    EXPECT_EQ(toastText(), "Re-running failed checks on #12");
    EXPECT_FALSE(taskNamed("A-1").mergeAt);
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_EQ(checkStates(taskNamed("A-1")),
              (std::vector<std::pair<Status, std::string>>{{Status::passed, "0:30"}, {Status::passed, "2:17"}, {Status::passed, "2:24"}}));
    EXPECT_FALSE(taskNamed("A-1").checksFailing);
    EXPECT_EQ(taskNamed("A-1").detail, "All checks passed");
    EXPECT_EQ(toastText(), "Checks passed on #12");
    EXPECT_TRUE(taskNamed("A-1").mergeAt);
}

TEST_F(Checks, TwoDemoRerunsWithinTheDelayBothReportPassing)
{
    useTasks({reviewedTask()});
    std::vector<std::string> toasts;
    QObject::connect(&state(), &AppState::toastChanged, &state(), [&] {
        if (state().toast())
            toasts.push_back(state().toast()->text);
    });
    state().operations().rerunFailedChecks("A-1");
    clock.advance(1s);
    state().operations().rerunFailedChecks("A-1");
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_EQ(std::ranges::count(toasts, std::string("Checks passed on #12")), 2);
}

TEST_F(Checks, DemoFixSendsTheFailedChecksBackAsOneChangeRequest)
{
    useTasks({reviewedTask()});
    state().operations().fixFailedChecks("A-1");
    ASSERT_EQ(state().demo().steering().at("A-1").size(), 1u);
    const ChangeRequest& request = state().demo().steering().at("A-1").front();
    EXPECT_EQ(request.text, "CI failed on the pull request: e2e, unit. Reproduce each failure locally, fix it, keep "
                            "the tests passing and push.");
    EXPECT_EQ(request.anchor, "CI");
    EXPECT_EQ(request.status, ChangeRequest::Status::queued);
    EXPECT_EQ(request.timing, "Sends A-1 back to Building");
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Sent it back to fix e2e, unit");
    EXPECT_EQ(taskNamed("A-1").state, TaskState::reviewing);
    EXPECT_EQ(toastText(), "Sent A-1 back to its builder to fix CI");
}

TEST_F(Checks, DemoFixWithNothingFailedDoesNothing)
{
    auto task = reviewedTask();
    for (auto& each : task.pr->checks)
        each.status = Status::passed;
    useTasks({task, sampleTask("B-1", TaskState::building)});
    state().operations().fixFailedChecks("A-1");
    state().operations().fixFailedChecks("B-1");
    EXPECT_TRUE(state().demo().steering().empty());
    EXPECT_EQ(toastText(), "");
}

struct RecheckRow {
    const char* name;
    std::vector<CICheck> checks;
    std::vector<std::pair<Status, std::string>> after;
};

class DemoRecheck : public Checks, public ::testing::WithParamInterface<RecheckRow> {};

TEST_P(DemoRecheck, PassesWhatWasWaitingAndKeepsFailures)
{
    auto task = reviewedTask();
    task.pr->checks = GetParam().checks;
    useTasks({task});
    state().operations().recheckGitHub("A-1");
    EXPECT_EQ(toastText(), "Checking GitHub…");
    EXPECT_TRUE(taskNamed("A-1").activity.empty());
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_EQ(checkStates(taskNamed("A-1")), GetParam().after);
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Rechecked CI on GitHub");
    EXPECT_TRUE(taskNamed("A-1").checksFailing);
}

INSTANTIATE_TEST_SUITE_P(Checks, DemoRecheck,
    ::testing::Values(
        RecheckRow{"NoChecks", {}, {{Status::passed, "1:12"}}},
        RecheckRow{"Mixed",
                   {ciCheck("a", Status::queued), ciCheck("b", Status::failed), ciCheck("c", Status::running)},
                   {{Status::passed, "1:20"}, {Status::failed, "0:30"}, {Status::passed, "1:34"}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Checks, DemoRecheckWithoutAPullRequestChangesNothing)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    state().operations().recheckGitHub("A-1");
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_FALSE(taskNamed("A-1").pr);
    EXPECT_TRUE(taskNamed("A-1").activity.empty());
}

} // namespace
} // namespace statetest
