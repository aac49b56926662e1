// The set-up sheet of a machine: what it starts from for a new machine and for an edited one, its
// steppers and their bounds, the load slider, and what Save, Cancel and Escape leave in the model.

#include "MachineSetupFixture.h"

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QScrollArea>

namespace machinesetuptest {

class MachineSetupSheetTest : public MachineSetupFixture {};

TEST_F(MachineSetupSheetTest, ANewSheetStartsFromThisComputer)
{
    open(MachineSheet::makeNew());
    EXPECT_EQ(sheet().machine(), ZezuzozData::thisMac());
    EXPECT_EQ(textOf(QStringLiteral("setup.title")), QStringLiteral("Set up this computer"));
    EXPECT_EQ(sheet().windowTitle(), QStringLiteral("Set up this computer"));
    auto* name = part<QLineEdit>(QStringLiteral("setup.name"));
    EXPECT_EQ(name->text(), QStringLiteral("mbp-16"));
    EXPECT_TRUE(name->isEnabled());
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Machine name"));
    EXPECT_EQ(textOf(QStringLiteral("setup.model")), QStringLiteral("· MacBook Pro 16″ · M4 Max · 48 GB"));
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.value")), QStringLiteral("3"));
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.detail")), QStringLiteral("Suggested 3 for 48 GB of memory"));
    EXPECT_EQ(textOf(QStringLiteral("setup.team.value")), QStringLiteral("1"));
    EXPECT_EQ(textOf(QStringLiteral("setup.team.detail")), QStringLiteral("2 stay just for you"));
    EXPECT_FALSE(part<QAbstractButton>(QStringLiteral("setup.lend.switch"))->isChecked());
    EXPECT_EQ(textOf(QStringLiteral("setup.loadCap")), QStringLiteral("85%"));
    EXPECT_EQ(textOf(QStringLiteral("setup.loadNote")), QStringLiteral("Load right now: 40%"));
    EXPECT_EQ(colorOf(QStringLiteral("setup.loadNote")), Theme::textMuted);
    EXPECT_EQ(part<UsageBar>(QStringLiteral("setup.loadBar"))->color(), Theme::State::building);
    EXPECT_EQ(part<MachineSetupButton>(QStringLiteral("setup.save"))->text(), QStringLiteral("Add machine"));
    EXPECT_TRUE(enabled(QStringLiteral("setup.save")));
    EXPECT_TRUE(part<QWidget>(QStringLiteral("setup.refusal"))->isHidden());
}

TEST_F(MachineSetupSheetTest, AnEditStartsFromACopyOfTheMachineAndLeavesTheModelAlone)
{
    const std::vector<Machine> before = state().demo().machines();
    open(MachineSheet::edit("mbp-14"));
    EXPECT_EQ(sheet().machine(), *state().demo().machine("mbp-14"));
    EXPECT_EQ(textOf(QStringLiteral("setup.title")), QStringLiteral("Edit mbp-14"));
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("setup.name"))->text(), QStringLiteral("mbp-14"));
    EXPECT_EQ(textOf(QStringLiteral("setup.model")), QStringLiteral("· MacBook Pro 14″"));
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.detail")), QStringLiteral("2 running now"));
    EXPECT_TRUE(part<QAbstractButton>(QStringLiteral("setup.lend.switch"))->isChecked());
    EXPECT_EQ(textOf(QStringLiteral("setup.loadNote")), QStringLiteral("Load right now: 88% · not taking team work"));
    EXPECT_EQ(colorOf(QStringLiteral("setup.loadNote")), Theme::State::awaitingApproval);
    EXPECT_EQ(part<UsageBar>(QStringLiteral("setup.loadBar"))->color(), Theme::State::awaitingApproval);
    EXPECT_EQ(part<MachineSetupButton>(QStringLiteral("setup.save"))->text(), QStringLiteral("Save"));

    click(QStringLiteral("setup.lend.switch"));
    click(QStringLiteral("setup.sessions.plus"));
    part<QSlider>(QStringLiteral("setup.loadSlider"))->setValue(19);
    EXPECT_FALSE(sheet().machine().lendIdle);
    EXPECT_EQ(sheet().machine().capacity, 4);
    EXPECT_EQ(sheet().machine().loadCap, 0.95);
    settle();
    EXPECT_EQ_SOON(state().demo().machines(), before) << "nothing changes in the model until Save";
}

TEST_F(MachineSetupSheetTest, RaisingTheCapAboveTheLoadTakesTeamWorkAgain)
{
    Machine busy = ZezuzozData::thisMac();
    busy.id = "busy";
    busy.load = 0.88;
    busy.loadCap = 0.8;
    addMachine(busy);
    open(MachineSheet::edit("busy"));
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.detail")), QStringLiteral("0 running now"));
    EXPECT_EQ(textOf(QStringLiteral("setup.loadNote")), QStringLiteral("Load right now: 88% · not taking team work"));
    EXPECT_EQ(colorOf(QStringLiteral("setup.loadNote")), Theme::State::awaitingApproval);
    part<QSlider>(QStringLiteral("setup.loadSlider"))->setValue(18);
    EXPECT_EQ(textOf(QStringLiteral("setup.loadNote")), QStringLiteral("Load right now: 88%"));
    EXPECT_EQ(colorOf(QStringLiteral("setup.loadNote")), Theme::textMuted);
    EXPECT_EQ(part<UsageBar>(QStringLiteral("setup.loadBar"))->color(), Theme::State::building);
    part<QSlider>(QStringLiteral("setup.loadSlider"))->setValue(17);
    EXPECT_EQ(textOf(QStringLiteral("setup.loadNote")), QStringLiteral("Load right now: 88% · not taking team work"))
        << "at the cap is over it";
}

TEST_F(MachineSetupSheetTest, TheLoadSliderStoresStepsOfAFifthOfATenth)
{
    open(MachineSheet::makeNew());
    auto* slider = part<QSlider>(QStringLiteral("setup.loadSlider"));
    EXPECT_EQ(slider->value(), 17) << "85% sits on its step";
    struct Row {
        int position;
        double stored;
        const char* shown;
    };
    // The slider offers half to all of it and stops there.
    const Row rows[] = {{18, 0.9, "90%"}, {20, 1.0, "100%"}, {10, 0.5, "50%"}, {13, 0.65, "65%"}, {25, 1.0, "100%"}, {8, 0.5, "50%"}};
    for (const Row& row : rows) {
        slider->setValue(row.position);
        EXPECT_EQ(sheet().machine().loadCap, row.stored) << row.position;
        EXPECT_EQ(textOf(QStringLiteral("setup.loadCap")), QString::fromLatin1(row.shown)) << row.position;
        EXPECT_EQ(part<UsageBar>(QStringLiteral("setup.loadBar"))->pace(), row.stored);
    }
    slider->setValue(20);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(sheet().machine().loadCap, 0.95) << "one key press is one step";
}

TEST_F(MachineSetupSheetTest, SessionsAtOnceStopsAtTheSessionsRunningAndAtEight)
{
    open(MachineSheet::edit("zezuzoz-mini"));
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.detail")), QStringLiteral("4 running now"));
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.value")), QStringLiteral("4"));
    EXPECT_FALSE(enabled(QStringLiteral("setup.sessions.minus")));
    click(QStringLiteral("setup.sessions.minus"));
    EXPECT_EQ(sheet().machine().capacity, 4);
    clickTimes(QStringLiteral("setup.sessions.plus"), 6);
    EXPECT_EQ(sheet().machine().capacity, 8);
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.value")), QStringLiteral("8"));
    EXPECT_FALSE(enabled(QStringLiteral("setup.sessions.plus")));
    EXPECT_TRUE(enabled(QStringLiteral("setup.sessions.minus")));

    open(MachineSheet::makeNew());
    clickTimes(QStringLiteral("setup.sessions.minus"), 3);
    EXPECT_EQ(sheet().machine().capacity, 1);
    EXPECT_FALSE(enabled(QStringLiteral("setup.sessions.minus")));
}

TEST_F(MachineSetupSheetTest, AMachineRunningMoreThanEightSessionsShowsThemAll)
{
    Machine farm = ZezuzozData::thisMac();
    farm.id = "farm";
    farm.capacity = 10;
    farm.teamSlots = 10;
    for (int number = 1; number <= 10; ++number)
        farm.sessions.push_back(setupSession("F-" + std::to_string(number), Kind::team));
    addMachine(farm);
    open(MachineSheet::edit("farm"));
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.value")), QStringLiteral("10"));
    EXPECT_EQ(textOf(QStringLiteral("setup.sessions.detail")), QStringLiteral("10 running now"));
    EXPECT_FALSE(enabled(QStringLiteral("setup.sessions.minus")));
    EXPECT_FALSE(enabled(QStringLiteral("setup.sessions.plus")));
    EXPECT_TRUE(enabled(QStringLiteral("setup.team.minus")));
    EXPECT_FALSE(enabled(QStringLiteral("setup.team.plus")));
}

TEST_F(MachineSetupSheetTest, TeamSlotsFollowSessionsAtOnceDownButNotUp)
{
    Machine idle = ZezuzozData::thisMac();
    idle.id = "idle";
    idle.capacity = 4;
    idle.teamSlots = 4;
    addMachine(idle);
    open(MachineSheet::edit("idle"));
    EXPECT_FALSE(enabled(QStringLiteral("setup.team.plus"))) << "all the slots are the team's";
    clickTimes(QStringLiteral("setup.sessions.minus"), 2);
    EXPECT_EQ(sheet().machine().capacity, 2);
    EXPECT_EQ(sheet().machine().teamSlots, 2);
    EXPECT_EQ(textOf(QStringLiteral("setup.team.value")), QStringLiteral("2"));
    EXPECT_EQ(textOf(QStringLiteral("setup.team.detail")), QStringLiteral("0 stay just for you"));
    click(QStringLiteral("setup.sessions.plus"));
    EXPECT_EQ(sheet().machine().teamSlots, 2);
    EXPECT_EQ(textOf(QStringLiteral("setup.team.detail")), QStringLiteral("1 stay just for you"));
    clickTimes(QStringLiteral("setup.team.minus"), 3);
    EXPECT_EQ(sheet().machine().teamSlots, 0);
    EXPECT_FALSE(enabled(QStringLiteral("setup.team.minus")));
    EXPECT_TRUE(enabled(QStringLiteral("setup.team.plus")));
}

TEST_F(MachineSetupSheetTest, TeamSlotsLeaveTheSlotsOfPersonalWorkRunning)
{
    open(MachineSheet::edit("mbp-14"));
    click(QStringLiteral("setup.team.plus"));
    EXPECT_EQ(sheet().machine().teamSlots, 2);
    EXPECT_FALSE(enabled(QStringLiteral("setup.team.plus"))) << "its personal session keeps the third slot";
    click(QStringLiteral("setup.team.plus"));
    EXPECT_EQ(sheet().machine().teamSlots, 2);
}

TEST_F(MachineSetupSheetTest, CancelAndEscapeLeaveTheModelAsItWas)
{
    const std::vector<Machine> before = state().demo().machines();
    for (const bool escape : {false, true}) {
        MachineSetupSheet& shown = open(MachineSheet::edit("mbp-14"));
        QSignalSpy finished(&shown, &QDialog::finished);
        click(QStringLiteral("setup.team.plus"));
        click(QStringLiteral("setup.lend.switch"));
        if (escape)
            QTest::keyClick(&shown, Qt::Key_Escape);
        else
            click(QStringLiteral("setup.cancel"));
        ASSERT_EQ(finished.count(), 1) << (escape ? "Escape" : "Cancel");
        EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        EXPECT_FALSE(shown.isVisible());
        settle();
        EXPECT_EQ_SOON(state().demo().machines(), before) << (escape ? "Escape" : "Cancel");
    }
}

TEST_F(MachineSetupSheetTest, TheContentScrollsRatherThanSqueezeItsRows)
{
    for (const MachineSheet& opened : {MachineSheet::makeNew(), MachineSheet::edit("mbp-14"), MachineSheet::edit("oskar-studio")}) {
        open(opened);
        settle();
        QWidget* content = part<QScrollArea>(QStringLiteral("setup.scroll"))->widget();
        EXPECT_GE(content->height(), content->heightForWidth(content->width())) << opened.editing.value_or("new");
        for (auto* editor : sheet().findChildren<AccountLimitEditor*>())
            EXPECT_GE(editor->height(), editor->minimumSizeHint().height()) << editor->objectName().toStdString();
    }
}

} // namespace machinesetuptest
