// The usage limits of the set-up sheet: an editor per limit on a known account, its caps switched
// on and off and moved, the reached state, the scope picker and the summary that follows them.

#include "MachineSetupFixture.h"

#include <TarvoZezuzoz/Views/Usage/UsageBar.h>

namespace machinesetuptest {

class MachineSetupLimitsTest : public MachineSetupFixture {};

TEST_F(MachineSetupLimitsTest, ANewSheetEditsThePersonsClaudeAndCodexLimits)
{
    open(MachineSheet::makeNew());
    AccountLimitEditor* claude = editor(myClaude());
    AccountLimitEditor* codex = editor(myCodex());
    ASSERT_NE(claude, nullptr);
    ASSERT_NE(codex, nullptr);
    EXPECT_EQ(textOf(QStringLiteral("limit.product"), claude), QStringLiteral("Claude Code"));
    EXPECT_EQ(textOf(QStringLiteral("limit.plan.text"), claude), QStringLiteral("max"));
    EXPECT_EQ(textOf(QStringLiteral("limit.accountName"), claude), QStringLiteral("Personal"));
    EXPECT_EQ(textOf(QStringLiteral("limit.session.level"), claude), QStringLiteral("Stop at 80%"));
    EXPECT_TRUE(evenDigits(QStringLiteral("limit.session.level"), claude)) << "the level keeps its width as the cap moves";
    EXPECT_EQ(textOf(QStringLiteral("limit.session.note"), claude), QStringLiteral("Now 34% · resets 1:00 AM · leaves 20% for you"));
    EXPECT_EQ(textOf(QStringLiteral("limit.week.note"), claude), QStringLiteral("Now 41% · resets Sun 2:00 PM · leaves 20% for you"));

    for (const auto& [shown, product] : {std::pair{claude, QStringLiteral("Claude Code")}, std::pair{codex, QStringLiteral("Codex")}}) {
        auto* mark = shown->findChild<ProductMark*>(QStringLiteral("limit.mark"));
        ASSERT_NE(mark, nullptr) << "the plan's product mark, as the usage screen draws it";
        EXPECT_EQ(mark->accessibleName(), product);
        EXPECT_EQ(mark->size(), QSize(24, 24));
    }
    EXPECT_EQ(textOf(QStringLiteral("limit.product"), codex), QStringLiteral("Codex"));
    EXPECT_EQ(codex->findChild<QWidget*>(QStringLiteral("limit.session")), nullptr) << "Codex reports only its week";
    EXPECT_EQ(textOf(QStringLiteral("limit.week.level"), codex), QStringLiteral("Stop at 80%"));
    EXPECT_EQ(part<UsageBar>(QStringLiteral("limit.week.bar"), codex)->color(), ThemeColor::hex(0xD97757, 0xD97757))
        << "below its cap a Codex bar takes the Claude Code colour too";

    EXPECT_EQ(textOf(QStringLiteral("setup.summary.headline")), QStringLiteral("mbp-16 stops taking new work"));
    EXPECT_EQ(summaryLines(),
              (QStringList{QStringLiteral("Claude Code: when the 5-hour session reaches 80% (now 34%) or the week reaches 80% (now 41%)"),
                           QStringLiteral("Codex: when the week reaches 80% (now 8%)")}));
}

TEST_F(MachineSetupLimitsTest, SwitchingACapOffAndOnAgainComesBackAtEighty)
{
    open(MachineSheet::makeNew());
    AccountLimitEditor* claude = editor(myClaude());
    auto* slider = part<QSlider>(QStringLiteral("limit.session.slider"), claude);
    slider->setValue(7);
    EXPECT_EQ(sheet().machine().limits[0].session, 0.35);
    EXPECT_EQ(textOf(QStringLiteral("limit.session.level"), claude), QStringLiteral("Stop at 35%"));
    EXPECT_EQ(summaryLines().at(0), QStringLiteral("Claude Code: when the 5-hour session reaches 35% (now 34%) or the week reaches 80% (now 41%)"));

    click(QStringLiteral("limit.session.toggle"), claude);
    EXPECT_EQ(sheet().machine().limits[0].session, std::nullopt);
    EXPECT_EQ(textOf(QStringLiteral("limit.session.level"), claude), QStringLiteral("No limit"));
    EXPECT_EQ(colorOf(QStringLiteral("limit.session.level"), claude), Theme::textFaint);
    EXPECT_FALSE(slider->isVisible());
    EXPECT_FALSE(part<QWidget>(QStringLiteral("limit.session.bar"), claude)->isVisible());
    EXPECT_FALSE(part<QWidget>(QStringLiteral("limit.session.note"), claude)->isVisible());
    EXPECT_EQ(summaryLines().at(0), QStringLiteral("Claude Code: when the week reaches 80% (now 41%)"));

    click(QStringLiteral("limit.session.toggle"), claude);
    EXPECT_EQ(sheet().machine().limits[0].session, 0.8) << "not the 35% it had";
    EXPECT_EQ(textOf(QStringLiteral("limit.session.level"), claude), QStringLiteral("Stop at 80%"));
    EXPECT_TRUE(slider->isVisible());
}

TEST_F(MachineSetupLimitsTest, TheCapSliderStopsAtThirtyAndAtTheWholePlan)
{
    open(MachineSheet::makeNew());
    AccountLimitEditor* codex = editor(myCodex());
    auto* slider = part<QSlider>(QStringLiteral("limit.week.slider"), codex);
    struct Row {
        int position;
        double stored;
        const char* note;
    };
    const Row rows[] = {{20, 1.0, "Now 8% · resets Sat 9:11 PM · leaves 0% for you"},
                        {6, 0.3, "Now 8% · resets Sat 9:11 PM · leaves 70% for you"},
                        {2, 0.3, "Now 8% · resets Sat 9:11 PM · leaves 70% for you"},
                        {30, 1.0, "Now 8% · resets Sat 9:11 PM · leaves 0% for you"}};
    for (const Row& row : rows) {
        slider->setValue(row.position);
        EXPECT_EQ(sheet().machine().limits[1].weekly, row.stored) << row.position;
        EXPECT_EQ(textOf(QStringLiteral("limit.week.note"), codex), QString::fromUtf8(row.note)) << row.position;
    }
    EXPECT_EQ(sheet().machine().limits[1].session, std::nullopt) << "a cap without its window stays as it was";
}

TEST_F(MachineSetupLimitsTest, AReachedCapTurnsItsRowToTheWaitingColour)
{
    open(MachineSheet::edit("oskar-studio"));
    AccountLimitEditor* shared = editor(ZezuzozData::claudeAccountID(ZezuzozData::oskar()));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(textOf(QStringLiteral("limit.session.level"), shared), QStringLiteral("Stop at 75%"));
    EXPECT_EQ(colorOf(QStringLiteral("limit.session.level"), shared), Theme::State::awaitingApproval);
    EXPECT_EQ(textOf(QStringLiteral("limit.session.note"), shared),
              QStringLiteral("Already at 78%, so this machine won't take new work until 11:41 PM."));
    EXPECT_EQ(colorOf(QStringLiteral("limit.session.note"), shared), Theme::State::awaitingApproval);
    EXPECT_EQ(part<UsageBar>(QStringLiteral("limit.session.bar"), shared)->color(), Theme::State::awaitingApproval);
    EXPECT_EQ(textOf(QStringLiteral("limit.accountName"), shared), QStringLiteral("Oskar · shared"));

    part<QSlider>(QStringLiteral("limit.session.slider"), shared)->setValue(16);
    EXPECT_EQ(colorOf(QStringLiteral("limit.session.level"), shared), Theme::text);
    EXPECT_EQ(textOf(QStringLiteral("limit.session.note"), shared), QStringLiteral("Now 78% · resets 11:41 PM · leaves 20% for you"));
    EXPECT_EQ(colorOf(QStringLiteral("limit.session.note"), shared), Theme::textMuted);
}

TEST_F(MachineSetupLimitsTest, CapsSwitchedOffStillShowTheirEditorsAndNoLimitsAtAll)
{
    Machine uncapped = ZezuzozData::thisMac();
    uncapped.id = "open";
    uncapped.limits = {{myClaude(), std::nullopt, std::nullopt}, {myCodex(), std::nullopt, std::nullopt}};
    addMachine(uncapped);
    open(MachineSheet::edit("open"));
    for (const std::string& account : {myClaude(), myCodex()}) {
        AccountLimitEditor* shown = editor(account);
        ASSERT_NE(shown, nullptr) << account;
        EXPECT_EQ(textOf(QStringLiteral("limit.week.level"), shown), QStringLiteral("No limit")) << account;
    }
    EXPECT_EQ(textOf(QStringLiteral("setup.summary.headline")), QStringLiteral("No limits: the factory can use all of your plan on this machine."));
    EXPECT_TRUE(summaryLines().isEmpty());
}

TEST_F(MachineSetupLimitsTest, ALimitOnAnUnknownAccountGetsNoEditorAndNoLine)
{
    Machine stray = ZezuzozData::thisMac();
    stray.id = "stray";
    stray.limits = {{"claude-nobody", 0.5, 0.5}};
    addMachine(stray);
    open(MachineSheet::edit("stray"));
    EXPECT_TRUE(sheet().findChildren<AccountLimitEditor*>().isEmpty());
    EXPECT_EQ(textOf(QStringLiteral("setup.summary.headline")), QStringLiteral("No limits: the factory can use all of your plan on this machine."));
    EXPECT_TRUE(summaryLines().isEmpty());
}

TEST_F(MachineSetupLimitsTest, TheScopePickerChangesTheNoteAndNotTheSummary)
{
    open(MachineSheet::makeNew());
    auto* scope = part<MachineSetupSegments>(QStringLiteral("setup.scope"));
    EXPECT_EQ(scope->chosen(), 0);
    EXPECT_EQ(scope->segment(0)->text(), QStringLiteral("All factory work"));
    EXPECT_EQ(scope->segment(1)->text(), QStringLiteral("Only teammates' work"));
    EXPECT_EQ(textOf(QStringLiteral("setup.scopeNote")), QStringLiteral("Your own tasks and teammates' both stop at the limit."));
    const QStringList before = summaryLines();
    click(QStringLiteral("setup.scope.1"));
    EXPECT_EQ(sheet().machine().limitScope, UsageLimit::Scope::team);
    EXPECT_EQ(textOf(QStringLiteral("setup.scopeNote")),
              QStringLiteral("Your own tasks keep running past the limit; only teammates' work stops."));
    EXPECT_EQ(summaryLines(), before);
    EXPECT_EQ(textOf(QStringLiteral("setup.summary.headline")), QStringLiteral("mbp-16 stops taking new work"));
}

TEST(MachineSetupLimitEditor, AnAccountWithoutANameShowsAnEmptyTextAndTellsWholeLimits)
{
    const UsageAccount& unnamed = sampleAccount("codex-unknown");
    AccountLimitEditor shown(unnamed, UsageLimit{unnamed.id, std::nullopt, 0.5});
    auto* name = shown.findChild<ThemedLabel*>(QStringLiteral("limit.accountName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString());
    QSignalSpy edited(&shown, &AccountLimitEditor::limitEdited);
    auto* toggle = shown.findChild<QCheckBox*>(QStringLiteral("limit.week.toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).value<UsageLimit>(), (UsageLimit{unnamed.id, std::nullopt, std::nullopt}));
    shown.setLimit(UsageLimit{unnamed.id, std::nullopt, 0.9});
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(edited.count(), 1) << "a limit given from outside is not told back";
}

} // namespace machinesetuptest
