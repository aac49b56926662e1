#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

namespace statetest {
namespace {

using Kind = InFlight::Kind;

class Core : public StateFixture {};

// Toasts --------------------------------------------------------------------------------------------

TEST_F(Core, AToastHidesItselfAfterItsOwnTime)
{
    state().showToast("Saved", "checkmark", Palette::accent);
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "Saved");
    clock.advance(3499ms);
    EXPECT_TRUE(state().toast());
    clock.advance(1ms);
    EXPECT_FALSE(state().toast());
}

TEST_F(Core, ANewerToastReplacesTheOldOneAndKeepsItsFullTime)
{
    state().showToast("First", "a", Palette::accent);
    clock.advance(1s);
    state().showToast("Second", "b", Palette::accent);
    EXPECT_EQ(state().toast()->text, "Second");
    clock.advance(2500ms);
    EXPECT_EQ(state().toast()->text, "Second") << "the first toast's timer hid its successor";
    clock.advance(1s);
    EXPECT_FALSE(state().toast());
}

TEST_F(Core, TheSameTextTwiceIsTwoToastsAndBothAreTold)
{
    const auto told = count(&AppState::toastChanged);
    state().showToast("Same", "a", Palette::accent);
    const QUuid first = state().toast()->id;
    state().showToast("Same", "a", Palette::accent);
    EXPECT_NE(state().toast()->id, first);
    EXPECT_EQ(*told, 2);
}

TEST_F(Core, AToastDismissedEarlyIsLeftAloneByItsTimer)
{
    state().showToast("Gone", "a", Palette::accent);
    state().setToast(std::nullopt);
    const auto told = count(&AppState::toastChanged);
    clock.advance(4s);
    EXPECT_EQ(*told, 0);
}

TEST_F(Core, ShowingTheSameLightboxAgainTellsNobody)
{
    const ProofLightbox page{ProofLightbox::Page{"<p>ok</p>", "Proof", false}};
    state().showLightbox(page);
    const auto told = count(&AppState::lightboxChanged);
    state().showLightbox(page);
    EXPECT_EQ(*told, 0);
    state().closeLightbox();
    EXPECT_EQ(*told, 1);
    EXPECT_FALSE(state().lightbox());
}

// Task lookup -------------------------------------------------------------------------------------

TEST_F(Core, AKnownIdFindsExactlyThatTask)
{
    const ZezuzozTask* found = state().taskSource().task("ATL-147");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, "ATL-147");
}

TEST_F(Core, AnUnknownIdFindsNoTaskRatherThanAnother)
{
    EXPECT_EQ(state().taskSource().task("NOPE-1"), nullptr);
    EXPECT_EQ(state().taskForAction("NOPE-1", "merge"), nullptr);
    state().setTasks({});
    EXPECT_EQ(state().taskSource().task("ATL-147"), nullptr);
}

TEST_F(Core, EveryWriteOfTheSampleTasksRaisesTheRevision)
{
    const auto before = state().taskSource().tasksRevision();
    const auto told = count(state().taskSource(), &TaskSource::tasksChanged);
    state().setTasks(state().taskSource().tasks());
    state().setTasks(state().taskSource().tasks());
    EXPECT_EQ(state().taskSource().tasksRevision(), before + 2);
    EXPECT_EQ(*told, 2);
}

TEST_F(Core, SampleTasksAreRankedInOrderAndCarryTheirDemoRecords)
{
    const auto& tasks = state().taskSource().tasks();
    ASSERT_GE(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].draftRank, 0);
    EXPECT_EQ(tasks[1].draftRank, 1);
    const ZezuzozTask* sso = state().taskSource().task("ATL-160");
    ASSERT_NE(sso, nullptr);
    EXPECT_EQ(sso->intakeID, "req-sso");
    ASSERT_FALSE(sso->comments.empty());
    EXPECT_EQ(sso->comments.back().via, "Slack #tarvo-requests");
    for (const ZezuzozTask& task : tasks)
        if (task.hand)
            EXPECT_TRUE(task.needsYou) << task.id;
}

// Actions under way ---------------------------------------------------------------------------------

TEST_F(Core, TheSameActionCannotBeginTwiceWhileUnderWay)
{
    EXPECT_TRUE(state().beginInFlight("ATL-147", Kind::merge));
    EXPECT_FALSE(state().beginInFlight("ATL-147", Kind::merge));
    EXPECT_TRUE(state().isInFlight("ATL-147", Kind::merge));
    EXPECT_TRUE(state().isBusy());
}

TEST_F(Core, AnotherKindReplacesTheMarkAndTheOldWatchdogLeavesItAlone)
{
    state().beginInFlight("ATL-147", Kind::merge);
    clock.advance(10s);
    EXPECT_TRUE(state().beginInFlight("ATL-147", Kind::holdMerge));
    clock.advance(20s);
    EXPECT_TRUE(state().inFlight().contains("ATL-147")) << "the merge's watchdog removed the newer mark";
    clock.advance(10s);
    EXPECT_FALSE(state().inFlight().contains("ATL-147"));
}

TEST_F(Core, AnActionNotLandedAfterItsTimeTellsThePersonItIsStillWaiting)
{
    state().beginInFlight("ATL-147", Kind::merge);
    clock.advance(29s);
    EXPECT_TRUE(state().isInFlight("ATL-147", Kind::merge));
    clock.advance(1s);
    EXPECT_FALSE(state().isInFlight("ATL-147", Kind::merge));
    EXPECT_FALSE(state().isBusy());
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "Still waiting on the factory for ATL-147…");
    EXPECT_EQ(state().toast()->icon, "hourglass");
}

TEST_F(Core, AnActionThatLandedEndsWithoutAToast)
{
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    state().beginInFlight("ATL-147", Kind::merge);
    ASSERT_NE(taskWithID(tasks, "ATL-147"), nullptr);
    for (ZezuzozTask& task : tasks)
        if (task.id == "ATL-147")
            task.state = TaskState::merged;
    state().setTasks(tasks);
    EXPECT_FALSE(state().isInFlight("ATL-147", Kind::merge));
    EXPECT_TRUE(state().beginInFlight("ATL-147", Kind::merge)) << "a landed action may be pressed again";
    clock.advance(30s);
    EXPECT_FALSE(state().toast());
    EXPECT_TRUE(state().inFlight().empty());
}

TEST_F(Core, AgesFollowTheMonotonicClockNotTheWallClock)
{
    state().beginInFlight("ATL-147", Kind::approvePlan);
    clock.setWall(clock.wallNow() + std::chrono::hours(2));
    EXPECT_TRUE(state().isInFlight("ATL-147", Kind::approvePlan)) << "a wall-clock jump ended the mark";
}

TEST_F(Core, ARefusalEndsOnlyTheRefusedTasksMark)
{
    state().beginInFlight("ATL-147", Kind::merge);
    state().beginInFlight("ATL-144", Kind::approvePlan);
    state().beginInFlight("ATL-160", Kind::approvePlan);
    state().serverRefused("Merge blocked by policy", std::string("ATL-147"));
    EXPECT_FALSE(state().inFlight().contains("ATL-147"));
    EXPECT_EQ(state().inFlight().size(), 2u);
    EXPECT_EQ(state().toast()->text, "Merge blocked by policy");
    EXPECT_EQ(state().toast()->icon, "exclamationmark.triangle.fill");
    state().serverRefused("Something else", std::nullopt);
    EXPECT_EQ(state().inFlight().size(), 2u);
}

TEST_F(Core, WithoutAScriptDemoActionsRunAtOnceAndMarkNothing)
{
    EXPECT_FALSE(state().afterDemoDelay("ATL-147", Kind::merge, [] {}));
    EXPECT_TRUE(state().inFlight().empty());
}

TEST_F(Core, DuringAScriptADemoActionRunsOnceAfterItsDelay)
{
    launch({"app", "-actions", "tour"});
    int ran = 0;
    EXPECT_TRUE(state().afterDemoDelay("ATL-147", Kind::merge, [&] { ++ran; }));
    EXPECT_TRUE(state().afterDemoDelay("ATL-147", Kind::merge, [&] { ++ran; }));
    EXPECT_TRUE(state().isInFlight("ATL-147", Kind::merge));
    clock.advance(1199ms);
    EXPECT_EQ(ran, 0);
    clock.advance(1ms);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(state().inFlight().empty());
}

TEST_F(Core, InDemoModeTheWaitingToastNeverSaysOffline)
{
    state().beginInFlight("ATL-147", Kind::approveChanges);
    clock.advance(30s);
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text.find("offline"), std::string::npos);
}

// The demo road never runs while signed in, also when the sign-in came while it waited.
TEST_F(Core, SignedInDemoActionsAreRefused)
{
    launch({"app", "-actions", "tour"});
    int ran = 0;
    EXPECT_TRUE(state().afterDemoDelay("t1", Kind::merge, [&] { ++ran; }));
    live();
    EXPECT_TRUE(state().afterDemoDelay("t1", Kind::approvePlan, [&] { ++ran; }));
    clock.advance(2s);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(state().inFlight().empty());
}

// The live road -------------------------------------------------------------------------------------------

TEST_F(Core, ALiveActionGoesOutAsItsExactMessage)
{
    livetest::FakeSocket socket = live();
    EXPECT_TRUE(state().sendAction(Wire::ClientMessageTaskMerge{"t1"}));
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    EXPECT_EQ(sent(socket)[1], livetest::json(R"({"type":"task.merge","id":"t1"})"));
    EXPECT_FALSE(state().toast());
}

TEST_F(Core, OfflineALiveActionIsNotSentAndSaysSo)
{
    livetest::FakeSocket socket = live();
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    EXPECT_FALSE(state().sendAction(Wire::ClientMessageTaskMerge{"t1"}));
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "You're offline: not sent");
    EXPECT_EQ(state().toast()->icon, "wifi.slash");
}

TEST_F(Core, OfflineTheWaitingToastSaysSo)
{
    livetest::FakeSocket socket = live();
    state().beginInFlight("t1", Kind::merge);
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    clock.advance(30s);
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "Still waiting on the factory for t1… (offline)");
    EXPECT_EQ(state().toast()->icon, "wifi.slash");
}

// Live, "me" is the signed-in member, never the sample organisation's person.
TEST_F(Core, LiveTheSignedInMemberIsMe)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks[0].reviews = {"tester"};
    first.tasks[1].reviews = {"mira"};
    live(first);
    EXPECT_EQ(state().taskSource().me().name, LiveAdapter::person("tester", client().feed().members()).name);
    EXPECT_NE(state().taskSource().me().name, ZezuzozData::me().name);
    ASSERT_NE(state().taskSource().task("t1"), nullptr);
    ASSERT_NE(state().taskSource().task("t2"), nullptr);
    EXPECT_TRUE(state().landed(Kind::approveChanges, *state().taskSource().task("t1")));
    EXPECT_FALSE(state().landed(Kind::approveChanges, *state().taskSource().task("t2")));
}

// Launch test -----------------------------------------------------------------------------------------

struct LaunchCase {
    const char* name;
    std::vector<std::string> arguments;
    bool demo;
};

class DemoLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(DemoLaunch, IsDecidedByTheLaunchArguments)
{
    EXPECT_EQ(AppState::showsMock(GetParam().arguments), GetParam().demo);
}

INSTANTIATE_TEST_SUITE_P(
    Core, DemoLaunch,
    ::testing::Values(LaunchCase{"none", {"app"}, false},
                      LaunchCase{"mockTrueAnyCase", {"app", "-mock", "TrUe"}, true},
                      LaunchCase{"mockNoWinsOverDestination", {"app", "-mock", "no", "-destination", "goals"}, false},
                      LaunchCase{"destination", {"app", "-destination", "goals"}, true},
                      LaunchCase{"keyWithoutValue", {"app", "-destination"}, false},
                      LaunchCase{"onboardingOne", {"app", "-onboarding", "1"}, true},
                      LaunchCase{"onboardingNo", {"app", "-onboarding", "no"}, false},
                      LaunchCase{"firstOccurrenceCounts", {"app", "-mock", "0", "-mock", "1"}, false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace statetest
