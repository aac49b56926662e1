// The pause menu of a local machine: its button and items while the machine works and while it is
// paused, each item's pause in the model, the hour's end read from the app's clock, resuming, a
// choice the machine no longer offers, and hiding for a machine that is gone.

#include "LocalQueueFixture.h"
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <TarvoZezuzoz/State/DemoOrganisation.h>

namespace localqueuetest {
namespace {

class LocalQueuePause : public LocalQueueFixture {
protected:
    static constexpr const char* mine = "zezuzoz-mini";

    PauseMenu& button(const std::string& machineID = mine) { return show<PauseMenu>(PauseMenu::side, machineID); }

    const std::optional<Machine::Pause>& pauseOf(const std::string& machineID = mine)
    {
        return state().demo().machine(machineID)->pause;
    }

    void choose(PauseMenu& shown, const QString& name)
    {
        QAction* chosen = action(*shown.menu(), name);
        ASSERT_TRUE(chosen) << name.toStdString();
        chosen->trigger();
        settle();
    }
};

TEST_F(LocalQueuePause, AWorkingMachineOffersTheFourPauses)
{
    PauseMenu& shown = button();
    EXPECT_FALSE(shown.isHidden());
    EXPECT_FALSE(shown.showsPaused());
    EXPECT_EQ(shown.toolTip(), QStringLiteral("Pause new work on zezuzoz-mini"));
    EXPECT_EQ(shown.popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(shown.sizeHint(), QSize(PauseMenu::side, PauseMenu::side));
    EXPECT_EQ(entries(*shown.menu()), QStringList({"# Stop taking new work", "For 1 hour", "Until tomorrow, 9 AM", "Until I resume", "-",
                                                   "Pause and hand off team work"}));
}

TEST_F(LocalQueuePause, EachPauseLandsInTheModel)
{
    struct LocalQueuePauseCase {
        const char* action;
        std::optional<std::string> until;
        bool handedOff;
    };
    const LocalQueuePauseCase cases[] = {
        {"pause.untilTomorrow", "tomorrow 9 AM", false},
        {"pause.untilResumed", std::nullopt, false},
        {"pause.handOff", std::nullopt, true},
    };
    for (const LocalQueuePauseCase& row : cases) {
        SCOPED_TRACE(row.action);
        PauseMenu& shown = button();
        choose(shown, QString::fromUtf8(row.action));
        ASSERT_TRUE(pauseOf());
        EXPECT_EQ(pauseOf()->until, row.until);
        EXPECT_EQ(pauseOf()->handedOff, row.handedOff);
        EXPECT_TRUE(shown.showsPaused());
        EXPECT_EQ(entries(*shown.menu()), QStringList({"Resume now"}));
        choose(shown, QStringLiteral("pause.resume"));
        EXPECT_FALSE(pauseOf());
    }
}

TEST_F(LocalQueuePause, TheHourEndsAnHourAfterTheClockSaysItWasChosen)
{
    PauseMenu& shown = button();
    setLocalTime(22, 10);
    choose(shown, QStringLiteral("pause.forAnHour"));
    ASSERT_TRUE(pauseOf());
    EXPECT_EQ(pauseOf()->until, "11:10 PM");
    EXPECT_FALSE(pauseOf()->handedOff);

    choose(shown, QStringLiteral("pause.resume"));
    clock.advance(std::chrono::minutes(95));
    choose(shown, QStringLiteral("pause.forAnHour"));
    ASSERT_TRUE(pauseOf());
    EXPECT_EQ(pauseOf()->until, "12:45 AM");
}

TEST_F(LocalQueuePause, APausedMachineOffersOnlyResuming)
{
    changeMachine(mine, [](Machine& machine) { machine.pause = Machine::Pause{"tomorrow 9 AM", false}; });
    PauseMenu& shown = button();
    EXPECT_TRUE(shown.showsPaused());
    EXPECT_EQ(shown.toolTip(), QStringLiteral("Resume zezuzoz-mini"));
    EXPECT_EQ(entries(*shown.menu()), QStringList({"Resume now"}));

    choose(shown, QStringLiteral("pause.resume"));
    EXPECT_FALSE(pauseOf());
    EXPECT_FALSE(shown.showsPaused());
    EXPECT_EQ(shown.toolTip(), QStringLiteral("Pause new work on zezuzoz-mini"));
    EXPECT_EQ(entries(*shown.menu()).size(), 6);
}

TEST_F(LocalQueuePause, AChoiceTheMachineNoLongerOffersDoesNothing)
{
    PauseMenu& shown = button();
    QAction* stale = action(*shown.menu(), QStringLiteral("pause.forAnHour"));
    ASSERT_TRUE(stale);
    // Paused elsewhere before the menu's refresh ran.
    std::vector<Machine> machines = state().demo().machines();
    machines.front().pause = Machine::Pause{std::nullopt, false};
    state().demo().setMachines(std::move(machines));
    stale->trigger();
    EXPECT_EQ(pauseOf(), (Machine::Pause{std::nullopt, false}));
}

TEST_F(LocalQueuePause, HiddenForAMachineThatIsGone)
{
    EXPECT_TRUE(button("no-such-machine").isHidden());

    PauseMenu& shown = button("mbp-14");
    EXPECT_FALSE(shown.isHidden());
    std::vector<Machine> machines = state().demo().machines();
    std::erase_if(machines, [](const Machine& machine) { return machine.id == "mbp-14"; });
    state().demo().setMachines(std::move(machines));
    settle();
    EXPECT_SOON(shown.isHidden());
}

} // namespace
} // namespace localqueuetest
