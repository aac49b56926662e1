// The local machine card: what it shows in each state and for whom, and that each of the owner's
// controls changes the machine through the app state.

#include "LocalCardFixture.h"

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Machines/PauseMenu.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace localcardtest {
namespace {

using LocalCardStates = LocalCardFixture;
using LocalCardControls = LocalCardFixture;

struct LocalCardStateCase {
    const char* name;
    Machine machine;
    std::string status;
    bool pausedChip;
    bool guards;
    bool pausedBanner;
    bool heavyLoad;
    double opacity;
    bool pauseMenu;
};

Machine withStatus(Machine machine, Machine::Status status)
{
    machine.status = status;
    return machine;
}

Machine pausedWith(Machine machine, Machine::Status status = Machine::Online{})
{
    machine.status = status;
    machine.pause = Machine::Pause{"1:15 AM", false};
    return machine;
}

Machine loaded(Machine machine, double load)
{
    machine.load = load;
    return machine;
}

TEST_F(LocalCardStates, EachStatusShowsItsChipGuardsAndFade)
{
    const Machine base = localCardMachine();
    const std::vector<LocalCardStateCase> cases{
        {"online", base, "Online", false, true, false, false, 1, true},
        {"on battery", withStatus(base, Machine::OnBattery{}), "On battery", false, true, false, false, 1, true},
        {"asleep", withStatus(base, Machine::Sleeping{}), "Asleep", false, false, false, false, MachineCard::asleepOpacity, false},
        {"offline", withStatus(base, Machine::Offline{"7m"}), "Offline · 7m", false, false, false, false, 1, false},
        {"paused online", pausedWith(base), "Online", true, true, true, false, 1, true},
        {"paused asleep keeps the chip, not the banner", pausedWith(base, Machine::Sleeping{}), "Asleep", true, false, false, false,
         MachineCard::asleepOpacity, false},
        {"paused offline", pausedWith(base, Machine::Offline{"now"}), "Offline · now", true, false, false, false, 1, false},
        {"load at the cap is heavy", loaded(base, 0.85), "Online", false, true, false, true, 1, true},
        {"load under the cap", loaded(base, 0.84), "Online", false, true, false, false, 1, true},
    };
    for (const LocalCardStateCase& row : cases) {
        SCOPED_TRACE(row.name);
        useMachines({row.machine});
        MachineCard& shown = card("box");
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(cardText(QStringLiteral("card.statusLabel")), row.status);
        EXPECT_EQ(cardShows(QStringLiteral("card.pausedChip")), row.pausedChip);
        EXPECT_EQ(cardShows(QStringLiteral("card.guards")), row.guards);
        EXPECT_EQ(cardShows(QStringLiteral("card.pausedBanner")), row.pausedBanner);
        EXPECT_EQ(cardShows(QStringLiteral("card.loadNotice")), row.heavyLoad);
        EXPECT_EQ(cardShows(QStringLiteral("card.meter.Load")), row.guards);
        EXPECT_DOUBLE_EQ(shown.shownOpacity(), row.opacity);
        EXPECT_EQ(cardShows(QStringLiteral("machine.pause")), row.pauseMenu);
        EXPECT_EQ(cardText(QStringLiteral("card.name")), "box");
        EXPECT_EQ(cardText(QStringLiteral("card.owner")), "Yours · Workstation");
        EXPECT_EQ(shown.slotRows().size(), 3u);
        EXPECT_TRUE(cardShows(QStringLiteral("card.settings"))) << "the owner keeps the settings in every state";
        EXPECT_TRUE(cardShows(QStringLiteral("card.demoLink")));
    }
}

TEST_F(LocalCardStates, PausedBannerSaysUntilWhenAndWhatHappensToRunningWork)
{
    Machine until = pausedWith(localCardMachine());
    Machine handedOff = localCardMachine();
    handedOff.pause = Machine::Pause{std::nullopt, true};
    useMachines({until});
    card("box");
    EXPECT_EQ(textOf(inCard(QStringLiteral("card.pausedBanner")), QStringLiteral("notice.text")),
              "Not taking new work until 1:15 AM. Running sessions finish their tasks here.");
    EXPECT_TRUE(cardShows(QStringLiteral("card.resume")));
    useMachines({handedOff});
    card("box");
    EXPECT_EQ(textOf(inCard(QStringLiteral("card.pausedBanner")), QStringLiteral("notice.text")),
              "Not taking new work until you resume. Teammates' sessions were handed off; yours finish here.");
}

TEST_F(LocalCardStates, HeavyLoadNoticeAndMetersTruncateTheirPercents)
{
    Machine machine = loaded(localCardMachine(), 0.857);
    machine.loadCap = 0.85;
    useMachines({machine});
    card("box");
    EXPECT_EQ(textOf(inCard(QStringLiteral("card.loadNotice")), QStringLiteral("notice.text")),
              "Under heavy load (85%, limit 85%). Not picking up team work.");
    const QWidget* meter = inCard(QStringLiteral("card.meter.Load"));
    ASSERT_TRUE(meter);
    EXPECT_EQ(textOf(meter, QStringLiteral("meter.value")), "85%");
    EXPECT_EQ(meter->toolTip().toStdString(), "Load: 85% now. Stops taking team work at 85%.");
    const auto* bar = meter->findChild<UsageBar*>(QStringLiteral("meter.bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->color(), Theme::State::awaitingApproval) << "over its cap";
    EXPECT_DOUBLE_EQ(bar->value(), 0.857);
    EXPECT_EQ(bar->pace(), 0.85) << "the cap is the bar's marker";
    EXPECT_EQ(bar->look().thickness, 5);
    EXPECT_EQ(bar->look().marker, UsageBarLook::Marker::cap);
}

TEST_F(LocalCardStates, UsageLimitNoticeNamesTheWindowAndWhoseTasksStillStart)
{
    for (const bool mine : {true, false}) {
        SCOPED_TRACE(mine ? "mine" : "a teammate's");
        Machine machine = mine ? localCardMachine() : localCardTeammates("box");
        machine.limits = {{ZezuzozData::claudeAccountID(machine.owner), 0.01, 0.01}};
        machine.limitScope = UsageLimit::Scope::team;
        useMachines({machine});
        const std::optional<std::string> hit = state().demo().limitHit(machineNow("box"));
        ASSERT_TRUE(hit);
        card("box");
        EXPECT_EQ(textOf(inCard(QStringLiteral("card.limitNotice")), QStringLiteral("notice.text")),
                  "At its usage limit: " + *hit + ". Only " + (mine ? "your" : "Oskar's") + " own tasks start.");
        EXPECT_TRUE(cardShows(QStringLiteral("card.meter.5h")));
        EXPECT_TRUE(cardShows(QStringLiteral("card.meter.Week")));
    }
}

TEST_F(LocalCardStates, ATeammatesCardHasNoOwnerControlsButTheLockLine)
{
    Machine theirs = pausedWith(localCardTeammates());
    theirs.teamSlots = 2;
    useMachines({theirs});
    card("theirs");
    EXPECT_EQ(cardText(QStringLiteral("card.owner")), "Oskar's · Workstation");
    EXPECT_EQ(cardText(QStringLiteral("card.lockLine")), "2 of 3 slots shared with the team. Only Oskar can change that.");
    for (const char* control : {"card.settings", "card.resume", "card.stepper", "card.lend", "card.demoLink", "machine.pause"})
        EXPECT_FALSE(cardShows(QString::fromLatin1(control))) << control;
    EXPECT_TRUE(cardShows(QStringLiteral("card.pausedBanner")));
}

TEST_F(LocalCardStates, NoSlotsNoRowsAndAnUnknownMachineHidesTheCard)
{
    Machine empty = localCardMachine();
    empty.capacity = 0;
    empty.teamSlots = 0;
    useMachines({empty});
    MachineCard& shown = card("box");
    EXPECT_TRUE(shown.slotRows().empty());
    EXPECT_EQ(cardText(QStringLiteral("card.sharingDetail")), "0 of 0 slots · 0 just for you");
    EXPECT_FALSE(inCard<QAbstractButton>(QStringLiteral("card.stepDown"))->isEnabled());
    EXPECT_FALSE(inCard<QAbstractButton>(QStringLiteral("card.stepUp"))->isEnabled());
    EXPECT_EQ(inCard<QAbstractButton>(QStringLiteral("card.stepUp"))->toolTip(), QStringLiteral("This machine has no slots"));
    useMachines({});
    EXPECT_FALSE(shown.isVisible());
}

struct LocalCardStepCase {
    const char* name;
    int teamSlots;
    const char* button;
    int after;
};

TEST_F(LocalCardControls, StepperChangesTheTeamSlotsWithinTheCapacity)
{
    const std::vector<LocalCardStepCase> cases{
        {"minus from one", 1, "card.stepDown", 0},
        {"plus from none", 0, "card.stepUp", 1},
        {"minus at none does nothing", 0, "card.stepDown", 0},
        {"plus at the capacity does nothing", 3, "card.stepUp", 3},
    };
    for (const LocalCardStepCase& row : cases) {
        SCOPED_TRACE(row.name);
        Machine machine = localCardMachine();
        machine.teamSlots = row.teamSlots;
        useMachines({machine});
        card("box");
        click(inCard(QString::fromLatin1(row.button)));
        EXPECT_EQ(machineNow("box").teamSlots, row.after);
        EXPECT_EQ(cardText(QStringLiteral("card.teamSlots")), std::to_string(row.after));
    }
}

TEST_F(LocalCardControls, LendSwitchResumeDemoLinkAndSettingsCallTheirOperations)
{
    useMachines({pausedWith(localCardMachine())});
    card("box");
    click(inCard(QStringLiteral("card.lend")));
    EXPECT_TRUE(machineNow("box").lendIdle);
    EXPECT_TRUE(inCard<QAbstractButton>(QStringLiteral("card.lend"))->isChecked());

    click(inCard(QStringLiteral("card.resume")));
    EXPECT_FALSE(machineNow("box").pause);
    EXPECT_FALSE(cardShows(QStringLiteral("card.pausedBanner")));
    EXPECT_TRUE(cardShows(QStringLiteral("card.guards")));

    click(inCard(QStringLiteral("card.demoLink")));
    EXPECT_TRUE(std::holds_alternative<Machine::Offline>(machineNow("box").status));
    EXPECT_EQ(inCard<QAbstractButton>(QStringLiteral("card.demoLink"))->text().toStdString(), "Bring back online (demo)");
    EXPECT_FALSE(cardShows(QStringLiteral("card.guards")));
    EXPECT_EQ(cardText(QStringLiteral("card.statusLabel")), "Offline · now");
    click(inCard(QStringLiteral("card.demoLink")));
    EXPECT_FALSE(std::holds_alternative<Machine::Offline>(machineNow("box").status));
    EXPECT_EQ(inCard<QAbstractButton>(QStringLiteral("card.demoLink"))->text().toStdString(), "Simulate going offline (demo)");
    EXPECT_TRUE(cardShows(QStringLiteral("card.guards")));

    click(inCard(QStringLiteral("card.settings")));
    EXPECT_EQ(state().sheets().machineSheet(), MachineSheet::edit("box"));
    EXPECT_EQ(inCard(QStringLiteral("card.settings"))->toolTip().toStdString(), "Slots, load and usage limits");
}

TEST_F(LocalCardControls, ThePauseMenuInTheHeaderPausesAndTheCardShowsIt)
{
    useMachines({localCardMachine()});
    card("box");
    auto* untilResumed = inCard<QAction>(QStringLiteral("pause.untilResumed"));
    ASSERT_TRUE(untilResumed);
    untilResumed->trigger();
    settle();
    ASSERT_SOON(machineNow("box").pause);
    EXPECT_SOON(!machineNow("box").pause->until);
    EXPECT_SOON(cardShows(QStringLiteral("card.pausedChip")));
    EXPECT_EQ_SOON(textOf(inCard(QStringLiteral("card.pausedBanner")), QStringLiteral("notice.text")), "Not taking new work until you resume. Running sessions finish their tasks here.");
}

TEST_F(LocalCardControls, AChangeWhileThePauseMenuIsOpenWaitsUntilTheMenuCloses)
{
    useMachines({localCardMachine()});
    card("box");
    QPointer<PauseMenu> pause = inCard<PauseMenu>(QStringLiteral("machine.pause"));
    ASSERT_TRUE(pause);
    bool keptWhileOpen = false;
    // The menu runs its own event loop: the machine changes under it, then the person closes it.
    QTimer::singleShot(0, pause->menu(), [&] {
        Machine paused = localCardMachine();
        paused.pause = Machine::Pause{};
        state().demo().setMachines({paused});
        settle();
        keptWhileOpen = pause && pause->menu()->isVisible();
        if (pause)
            pause->menu()->close();
    });
    pause->showMenu();
    EXPECT_TRUE(keptWhileOpen);
    ASSERT_TRUE(pause) << "the button whose menu ran is still there when the menu returns";
    EXPECT_TRUE(livetest::waitUntil([&] {
        settle();
        return cardShows(QStringLiteral("card.pausedChip"));
    })) << "the card follows once the menu closed";
}

TEST_F(LocalCardControls, LendExplanationWarnsOnBattery)
{
    Machine machine = withStatus(localCardMachine(), Machine::OnBattery{});
    machine.lendIdle = true;
    useMachines({machine});
    card("box");
    EXPECT_EQ(cardText(QStringLiteral("card.lendDetail")), "Paused while on battery");
    click(inCard(QStringLiteral("card.lend")));
    EXPECT_FALSE(machineNow("box").lendIdle);
    EXPECT_EQ(cardText(QStringLiteral("card.lendDetail")), "Team work can borrow your free slots, and gives them back when it finishes.");
}

TEST_F(LocalCardControls, ACardWhoseMachineLeftChangesNothing)
{
    useMachines({localCardMachine(), localCardMachine("other")});
    card("box");
    QAbstractButton* plus = inCard<QAbstractButton>(QStringLiteral("card.stepUp"));
    useMachines({localCardMachine("other")});
    ASSERT_TRUE(plus);
    plus->click();
    settle();
    EXPECT_EQ_SOON(machineNow("other").teamSlots, 1);
}

} // namespace
} // namespace localcardtest
