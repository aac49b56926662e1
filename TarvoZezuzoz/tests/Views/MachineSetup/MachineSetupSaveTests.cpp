// Saving from the set-up sheet: the model then holds exactly the working copy; a copy the model
// refuses (no name, or the name of another machine) keeps the sheet open with what was typed and
// says why; an edit keeps its machine's name; what the sheet does not edit follows the model.

#include "MachineSetupFixture.h"

#include <TarvoZezuzoz/Models/Machines/MachineSaveRules.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace machinesetuptest {

class MachineSetupSaveTest : public MachineSetupFixture {
protected:
    // Nothing queued, so a save starts no session and the model holds just what was saved.
    MachineSetupSaveTest() { state().demo().setQueue({}); }

    QString refusalShown() { return part<ThemedLabel>(QStringLiteral("setup.refusal"))->text(); }
};

TEST_F(MachineSetupSaveTest, SavingAnEditStoresExactlyTheCopy)
{
    const std::size_t count = state().demo().machines().size();
    MachineSetupSheet& shown = open(MachineSheet::edit("mbp-14"));
    QSignalSpy finished(&shown, &QDialog::finished);
    click(QStringLiteral("setup.team.plus"));
    click(QStringLiteral("setup.lend.switch"));
    part<QSlider>(QStringLiteral("setup.loadSlider"))->setValue(19);
    part<QSlider>(QStringLiteral("limit.week.slider"), editor(myClaude()))->setValue(9);
    click(QStringLiteral("setup.scope.1"));
    const Machine copy = shown.machine();
    click(QStringLiteral("setup.save"));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    ASSERT_NE(state().demo().machine("mbp-14"), nullptr);
    EXPECT_EQ(*state().demo().machine("mbp-14"), copy);
    EXPECT_EQ(copy.teamSlots, 2);
    EXPECT_FALSE(copy.lendIdle);
    EXPECT_EQ(copy.loadCap, 0.95);
    EXPECT_EQ(copy.limits[0].weekly, 0.45);
    EXPECT_EQ(copy.limitScope, UsageLimit::Scope::team);
    EXPECT_EQ(state().demo().machines().size(), count);
}

TEST_F(MachineSetupSaveTest, AddingANewMachineAppendsTheCopy)
{
    const std::size_t count = state().demo().machines().size();
    open(MachineSheet::makeNew());
    click(QStringLiteral("setup.sessions.plus"));
    const Machine copy = sheet().machine();
    ASSERT_TRUE(sheet().save());
    ASSERT_EQ(state().demo().machines().size(), count + 1);
    EXPECT_EQ(state().demo().machines().back(), copy);
    EXPECT_EQ(copy.id, "mbp-16");
    EXPECT_EQ(copy.capacity, 4);
}

TEST_F(MachineSetupSaveTest, AnEmptyOrTakenNameKeepsSaveOffWithTheReasonShown)
{
    const std::vector<Machine> before = state().demo().machines();
    MachineSetupSheet& shown = open(MachineSheet::makeNew());
    QSignalSpy finished(&shown, &QDialog::finished);
    struct Row {
        const char* typed;
        bool refused;
    };
    const Row rows[] = {{"", true}, {"mbp-14", true}, {"  ", true}, {"zezuzoz-mini", true}, {"mbp-17", false}};
    for (const Row& row : rows) {
        typeName(QString::fromUtf8(row.typed));
        EXPECT_EQ(sheet().machine().id, row.typed);
        const std::optional<std::string> reason = MachineSaveRules::refusal(state().demo().machines(), sheet().machine(), std::nullopt);
        EXPECT_EQ(reason.has_value(), row.refused) << row.typed;
        EXPECT_EQ(sheet().refusal(), reason) << row.typed;
        EXPECT_EQ(enabled(QStringLiteral("setup.save")), !row.refused) << row.typed;
        EXPECT_EQ(part<QWidget>(QStringLiteral("setup.refusal"))->isHidden(), !row.refused) << row.typed;
        EXPECT_EQ(refusalShown(), QString::fromStdString(reason.value_or(std::string()))) << row.typed;
        if (!row.refused)
            continue;
        click(QStringLiteral("setup.save"));
        EXPECT_TRUE(finished.isEmpty()) << "a refused name leaves the sheet open: " << row.typed;
        EXPECT_EQ(state().demo().machines(), before) << row.typed;
    }
}

TEST_F(MachineSetupSaveTest, ARefusedSaveKeepsTheSheetOpenWithEverythingTyped)
{
    MachineSetupSheet& shown = open(MachineSheet::makeNew());
    QSignalSpy finished(&shown, &QDialog::finished);
    typeName(QStringLiteral("mbp-17"));
    click(QStringLiteral("setup.sessions.plus"));
    click(QStringLiteral("setup.lend.switch"));
    // Another machine takes the name before the person presses Save.
    Machine other = ZezuzozData::thisMac();
    other.id = "mbp-17";
    addMachine(other);
    const std::vector<Machine> taken = state().demo().machines();
    EXPECT_FALSE(shown.save());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(shown.isVisible());
    ASSERT_TRUE(shown.refusal().has_value());
    EXPECT_EQ(refusalShown(), QString::fromStdString(*shown.refusal()));
    EXPECT_FALSE(enabled(QStringLiteral("setup.save")));
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("setup.name"))->text(), QStringLiteral("mbp-17"));
    EXPECT_EQ(shown.machine().capacity, 4);
    EXPECT_TRUE(shown.machine().lendIdle);
    EXPECT_EQ(state().demo().machines(), taken) << "a refusal changes nothing";

    typeName(QStringLiteral("mbp-18"));
    EXPECT_TRUE(enabled(QStringLiteral("setup.save")));
    EXPECT_FALSE(shown.refusal().has_value());
    click(QStringLiteral("setup.save"));
    EXPECT_EQ(finished.count(), 1);
    ASSERT_NE(state().demo().machine("mbp-18"), nullptr);
    EXPECT_EQ(state().demo().machine("mbp-18")->capacity, 4);
}

// A machine keeps its name: only a new one is named on the sheet.
TEST_F(MachineSetupSaveTest, AnEditKeepsItsMachinesName)
{
    const std::size_t count = state().demo().machines().size();
    open(MachineSheet::edit("mbp-14"));
    auto* name = part<QLineEdit>(QStringLiteral("setup.name"));
    EXPECT_FALSE(name->isEnabled());
    typeName(QStringLiteral("mbp-14-work"));
    EXPECT_EQ(name->text(), QStringLiteral("mbp-14"));
    click(QStringLiteral("setup.sessions.plus"));
    ASSERT_TRUE(sheet().save());
    ASSERT_NE(state().demo().machine("mbp-14"), nullptr);
    EXPECT_EQ(state().demo().machine("mbp-14")->capacity, sheet().machine().capacity);
    EXPECT_EQ(state().demo().machine("mbp-14-work"), nullptr);
    EXPECT_EQ(state().demo().machines().size(), count);
}

TEST_F(MachineSetupSaveTest, EditingAMachineNoLongerThereSavesThisComputer)
{
    const std::size_t count = state().demo().machines().size();
    open(MachineSheet::edit("mac-gone"));
    EXPECT_EQ(textOf(QStringLiteral("setup.title")), QStringLiteral("Edit mbp-16"));
    EXPECT_EQ(part<MachineSetupButton>(QStringLiteral("setup.save"))->text(), QStringLiteral("Save"));
    EXPECT_EQ(sheet().machine(), ZezuzozData::thisMac());
    ASSERT_TRUE(sheet().save());
    ASSERT_EQ(state().demo().machines().size(), count + 1);
    EXPECT_EQ(state().demo().machines().back(), ZezuzozData::thisMac());
}

TEST_F(MachineSetupSaveTest, SessionsStartedWhileTheSheetIsOpenSurviveTheSave)
{
    open(MachineSheet::edit("mbp-14"));
    click(QStringLiteral("setup.team.plus"));
    click(QStringLiteral("setup.lend.switch"));
    changeMachine("mbp-14", [](Machine& machine) { machine.sessions.push_back(setupSession("ATL-300", Kind::personal)); });
    settle();
    EXPECT_EQ_SOON(textOf(QStringLiteral("setup.sessions.detail")), QStringLiteral("3 running now"));
    EXPECT_EQ_SOON(sheet().machine().teamSlots, 1) << "the new personal session keeps its slot";
    EXPECT_SOON(!sheet().machine().lendIdle) << "what was set stays set";
    ASSERT_TRUE(sheet().save());
    const Machine* saved = state().demo().machine("mbp-14");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->sessions.size(), 3U);
    EXPECT_EQ(saved->sessions.back().taskID, "ATL-300");
    EXPECT_FALSE(saved->lendIdle);
}

} // namespace machinesetuptest
