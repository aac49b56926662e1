// The demo script's machine verbs, played step by step as the test moves the clock.

#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/Machines/PauseEndText.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QTimeZone>

namespace statetest {
namespace machinesmodelscripttest {
namespace {

class MachinesModelScript : public TaskActionFixture {
protected:
    void play(const std::string& script) { launch({"TarvoZezuzoz", "-actions", script}); state(); }
    void nextStep() { clock.advance(ScriptPlayer::stepPause); }

    const Machine& machineNamed(const std::string& id)
    {
        static const Machine none;
        const Machine* found = state().demo().machine(id);
        return found ? *found : none;
    }

    // The wall clock at this local time of day.
    void setLocalTime(int hour, int minute)
    {
        const QDateTime at(QDate(2026, 12, 19), QTime(hour, minute), QTimeZone::systemTimeZone());
        clock.setWall(Clock::Wall::time_point(std::chrono::milliseconds(at.toMSecsSinceEpoch())));
    }
};

TEST_F(MachinesModelScript, TeamSlotsNeedAMachineAndACountThatDefaultsToOne)
{
    play("teamslots:zezuzoz-mini;teamslots:zezuzoz-mini:2;teamslots:zezuzoz-mini:lots;teamslots:zezuzoz-mini:-99999999999999");
    nextStep();
    EXPECT_EQ(machineNamed("zezuzoz-mini").teamSlots, 4);
    nextStep();
    EXPECT_EQ(machineNamed("zezuzoz-mini").teamSlots, 2);
    nextStep();
    EXPECT_EQ(machineNamed("zezuzoz-mini").teamSlots, 1);
    nextStep();
    EXPECT_EQ(machineNamed("zezuzoz-mini").teamSlots, 0);
}

TEST_F(MachinesModelScript, OfflineAndResumeMoveTheStrandedWork)
{
    play("offline:mbp-14;resume:ATL-149;offline:mbp-14");
    nextStep();
    EXPECT_TRUE(std::holds_alternative<Machine::Offline>(machineNamed("mbp-14").status));
    EXPECT_EQ(toastText(), "mbp-14 went offline · 2 sessions paused");
    nextStep();
    EXPECT_EQ(state().demo().queue().front().taskID, "ATL-149");
    EXPECT_EQ(machineNamed("mbp-14").sessions.size(), 1u);
    nextStep();
    EXPECT_EQ(machineNamed("mbp-14").status, Machine::Status(Machine::Online{}));
    EXPECT_TRUE(machineNamed("mbp-14").stranded().empty());
}

TEST_F(MachinesModelScript, APauseEndsAnHourAfterTheClockSaysAndAHandOffHasNoEnd)
{
    setLocalTime(0, 14);
    play("pause:zezuzoz-mini;wait:1800;pause:mbp-14;handoff:oskar-studio");
    // The first step comes a second after the script starts.
    nextStep();
    EXPECT_EQ(machineNamed("zezuzoz-mini").pause, (Machine::Pause{"1:14 AM", false}));
    EXPECT_EQ(toastText(), "zezuzoz-mini paused until 1:14 AM");
    nextStep();
    clock.advance(std::chrono::minutes(30));
    EXPECT_FALSE(machineNamed("mbp-14").pause);
    nextStep();
    EXPECT_EQ(machineNamed("mbp-14").pause, (Machine::Pause{"1:44 AM", false}));
    nextStep();
    EXPECT_EQ(machineNamed("oskar-studio").pause, (Machine::Pause{std::nullopt, true}));
}

} // namespace
} // namespace machinesmodelscripttest
} // namespace statetest
