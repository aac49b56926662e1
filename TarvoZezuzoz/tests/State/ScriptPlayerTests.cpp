#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

namespace statetest {
namespace {

class Scripts : public TaskActionFixture {};

TEST_F(Scripts, WithoutAScriptNothingPlays)
{
    EXPECT_TRUE(state().script().finished());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(Scripts, AnEmptyScriptEndsAtOnce)
{
    launch({"TarvoZezuzoz", "-actions", ";;"});
    EXPECT_TRUE(state().script().finished());
}

TEST_F(Scripts, StepsRunOneSecondApartAndTheScriptEnds)
{
    launch({"TarvoZezuzoz", "-actions", "go:inbox;;go:machines"});
    EXPECT_FALSE(state().script().finished());
    EXPECT_EQ(state().navigation().destination(), Destination::goal("goal-auth"));
    clock.advance(ScriptPlayer::stepPause - 1ms);
    EXPECT_NE(state().navigation().destination().kind(), Destination::Kind::inbox);
    clock.advance(1ms);
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox);
    EXPECT_FALSE(state().script().finished());
    clock.advance(ScriptPlayer::stepPause);
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::machines);
    EXPECT_TRUE(state().script().finished());
}

TEST_F(Scripts, WaitPausesAndBadStepsAreSkipped)
{
    launch({"TarvoZezuzoz", "-actions", "wait:2.5;MERGE:t-1;merge;go : inbox;nothing:x;wait:soon;go:inbox"});
    ASSERT_FALSE(state().script().finished());
    // 1 s before each of the seven steps, 2.5 s after the first wait and 1 s after the unreadable one.
    clock.advance(10s);
    EXPECT_NE(state().navigation().destination().kind(), Destination::Kind::inbox);
    EXPECT_FALSE(state().script().finished());
    clock.advance(500ms);
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox);
    EXPECT_TRUE(state().script().finished());
}

TEST_F(Scripts, DriveThePaletteAndTheTaskActions)
{
    launch({"TarvoZezuzoz", "-actions", "palette:open;palette:type:Inbox;palette:run;theme:dark;empty:inbox"});
    useTasks({sampleTask("A-1", TaskState::building)});
    clock.advance(2s);
    EXPECT_TRUE(state().palette().showPalette());
    EXPECT_EQ(state().palette().paletteQuery(), "Inbox");
    clock.advance(1s);
    EXPECT_FALSE(state().palette().showPalette());
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox);
    clock.advance(2s);
    EXPECT_EQ(state().preferences().appearance(), Appearance::dark);
    EXPECT_TRUE(state().demo().inboxTeamOnly());
    EXPECT_TRUE(state().script().finished());
}

TEST_F(Scripts, ACheckReRunGoesThroughTheDemoRoad)
{
    launch({"TarvoZezuzoz", "-actions", "rerun:A-1"});
    auto task = sampleTask("A-1", TaskState::reviewing);
    task.pr = PullRequest{.number = 4, .checks = {CICheck{"e2e", CICheck::Status::failed, "1:00", true, std::nullopt}}};
    useTasks({task});
    clock.advance(1s);
    EXPECT_EQ(taskNamed("A-1").pr->checks[0].status, CICheck::Status::running);
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_EQ(taskNamed("A-1").pr->checks[0].status, CICheck::Status::passed);
}

} // namespace
} // namespace statetest
