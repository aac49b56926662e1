#include <TarvoZezuzoz/tests/Views/Machines/MachineSettingsFixture.h>

#include <TarvoZezuzoz/Views/Usage/UsageBar.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QLabel>
#include <QPointer>
#include <QSlider>

namespace machinesettingstest {
namespace {

class MachineSettingsSheetTest : public MachineSettingsFixture {
protected:
    // What the "Team slots" row shows, left to right: its labels, then the stepper's text.
    QStringList teamSlotsRow()
    {
        auto* stepper = part<QSpinBox>(QStringLiteral("teamSlots"));
        if (!stepper)
            return {QStringLiteral("(no stepper)")};
        QStringList shown;
        for (const QLabel* label : stepper->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->isVisibleTo(&sheet()))
                shown.append(label->text());
        shown.append(stepper->text());
        return shown;
    }
};

TEST_F(MachineSettingsSheetTest, OpensSeededFromTheMachinesSettingsAndReadings)
{
    goLiveWith({workbench(), bareMachine()});
    open("m-1");
    EXPECT_EQ(textOf("title"), QStringLiteral("Zezuzoz work on Workbench"));
    EXPECT_FALSE(part<QCheckBox>("automatic")->isChecked());
    EXPECT_TRUE(visible("sessions"));
    EXPECT_EQ(part<QSpinBox>("sessions")->value(), 4);
    EXPECT_EQ(teamSlotsRow(), (QStringList{QStringLiteral("Team slots"), QStringLiteral("1")}));
    EXPECT_EQ(part<QSpinBox>("teamSlots")->maximum(), 4);
    EXPECT_EQ(textOf("loadCap.text"), QStringLiteral("75% CPU"));
    EXPECT_EQ(textOf("loadLine"), QStringLiteral("Load right now: 40%"));
    // The load cap and each account cap stand as the meter's marker.
    EXPECT_EQ(part<UsageBar>("loadBar")->pace(), 0.75);
    EXPECT_EQ(part<UsageBar>("loadBar")->color(), Theme::State::building);
    EXPECT_EQ(part<UsageBar>("account.1.session.bar")->pace(), 0.8);
    EXPECT_EQ(part<UsageBar>("account.1.session.bar")->color(), Theme::State::awaitingApproval);
    EXPECT_EQ(part<UsageBar>("account.1.session.bar")->look().marker, UsageBarLook::Marker::cap);
    // Claude had no caps of its own: it starts from the machine-wide session cap.
    EXPECT_EQ(textOf("account.0.session.cap"), QStringLiteral("Stop at 70%"));
    EXPECT_EQ(textOf("account.0.week.cap"), QStringLiteral("No limit"));
    EXPECT_EQ(colorNameOf("account.0.week.cap"), Theme::textFaint.in(Scheme::light).name());
    EXPECT_TRUE(textOf("account.0.session.status").startsWith(QStringLiteral("Now 45% · resets ")));
    EXPECT_TRUE(textOf("account.0.session.status").endsWith(QStringLiteral(" · leaves 30% for you")));
    EXPECT_FALSE(visible("account.1.week"));
    EXPECT_EQ(textOf("account.1.session.cap"), QStringLiteral("Stop at 80%"));
    EXPECT_EQ(colorNameOf("account.1.session.cap"), Theme::State::awaitingApproval.in(Scheme::light).name());
    EXPECT_TRUE(textOf("account.1.session.status").startsWith(QStringLiteral("Already at 85%, so no new work starts here")));
    EXPECT_FALSE(visible("sessionCap"));
    EXPECT_EQ(textOf("headline"), QStringLiteral("Workbench stops taking new work"));
    EXPECT_EQ(textOf("summaryLine.0"), QStringLiteral("Claude Code: when the 5-hour session reaches 70% (now 45%)"));
    EXPECT_EQ(textOf("summaryLine.1"), QStringLiteral("Codex: when the 5-hour session reaches 80% (now 85%)"));
    EXPECT_TRUE(part<QAbstractButton>("detectedTag.gpu"));
    EXPECT_EQ(part<QAbstractButton>("detectedTag.docker")->accessibleName(), QStringLiteral("docker (hidden)"));
    EXPECT_TRUE(visible("ownTag.big-disk"));
    EXPECT_EQ(part<QAbstractButton>("removeTag.big-disk")->toolTip(), QStringLiteral("Remove big-disk"));
    EXPECT_FALSE(part<QCheckBox>("paused")->isChecked());
    EXPECT_FALSE(visible("pauseScope"));
    render(QStringLiteral("Seeded"));
}

TEST_F(MachineSettingsSheetTest, AMachineWithNoSettingsOrReportsOpensOnTheDefaults)
{
    goLiveWith({bareMachine()});
    open("m-2");
    EXPECT_TRUE(part<QCheckBox>("automatic")->isChecked());
    EXPECT_EQ(textOf("sessions.automatic"), QStringLiteral("1 (from 0 cores)"));
    EXPECT_FALSE(visible("sessions"));
    EXPECT_EQ(teamSlotsRow(), (QStringList{QStringLiteral("Team slots"), QStringLiteral("None: only your tasks")}));
    EXPECT_EQ(part<QSpinBox>("teamSlots")->maximum(), 1);
    EXPECT_EQ(textOf("loadCap.text"), QStringLiteral("85% CPU"));
    EXPECT_FALSE(visible("loadBar"));
    EXPECT_FALSE(visible("loadLine"));
    EXPECT_EQ(textOf("sessionCap.value"), QStringLiteral("No cap"));
    EXPECT_FALSE(visible("sessionCap.slider"));
    EXPECT_TRUE(visible("capsHint"));
    EXPECT_EQ(textOf("headline"), QStringLiteral("No limits: the factory can use all of your plan on Spare box."));
    EXPECT_EQ(textOf("noDetectedTags"), QStringLiteral("Nothing detected yet: its runner reports tags once it's updated and online."));
    EXPECT_FALSE(visible("ownTags"));
    click("automatic");
    EXPECT_EQ(part<QSpinBox>("sessions")->value(), 2);
    click("sessionCap.toggle");
    EXPECT_EQ(textOf("sessionCap.value"), QStringLiteral("80%"));
    EXPECT_TRUE(visible("sessionCap.slider"));
    click("paused");
    EXPECT_TRUE(visible("pauseScope"));
    EXPECT_TRUE(part<QAbstractButton>("pauseScope.0")->isChecked());
    EXPECT_TRUE(part<QAbstractButton>("pauseFor.2")->isChecked());
    EXPECT_FALSE(visible("handOff"));
    EXPECT_TRUE(textOf("pauseHelp").startsWith(QStringLiteral("No new tasks start here.")));
    render(QStringLiteral("Bare"));
}

TEST_F(MachineSettingsSheetTest, SaveSendsOneMessageWithTheWholeRecordAndCloses)
{
    goLiveWith({workbench()});
    open("m-1");
    setSpin("teamSlots", 2);
    click("lendIdle");
    click("detectedTag.gpu");
    EXPECT_EQ(part<QAbstractButton>("detectedTag.gpu")->accessibleName(), QStringLiteral("gpu (hidden)"));
    type("newTag", QStringLiteral(" Fast "));
    QTest::keyClick(part<QLineEdit>("newTag"), Qt::Key_Return);
    settle();
    EXPECT_EQ_SOON(part<QLineEdit>("newTag")->text(), QString());
    EXPECT_SOON(visible("ownTag.fast"));
    click("teamOnly.1");
    EXPECT_EQ(textOf("headline"), QStringLiteral("Workbench stops taking new team work"));
    click("save");
    EXPECT_EQ(sheet().result(), QDialog::Accepted);
    EXPECT_FALSE(sheet().isVisible());
    const auto sentSettings = settingsSent();
    ASSERT_EQ(sentSettings.size(), 1U);
    EXPECT_EQ(sentSettings.front(),
              livetest::json(R"({"type":"machine.settings","machine":"m-1","settings":{"capacity":4,"teamSlots":2,)"
                             R"("lendIdle":true,"loadCap":0.75,"paused":false,"sessionCap":0.7,"agentCaps":[)"
                             R"({"agent":"claude","session":0.7},{"agent":"codex","session":0.8}],"capsTeamOnly":true,)"
                             R"("extraTags":["big-disk","fast"],"hiddenTags":["docker","gpu"]},"handOff":false})"));
}

TEST_F(MachineSettingsSheetTest, CancelAndClosingSendNothing)
{
    goLiveWith({workbench()});
    open("m-1");
    click("lendIdle");
    click("cancel");
    EXPECT_EQ(sheet().result(), QDialog::Rejected);
    EXPECT_FALSE(sheet().isVisible());
    open("m-1");
    click("paused");
    sheet().close();
    EXPECT_TRUE(settingsSent().empty());
}

TEST_F(MachineSettingsSheetTest, AProblemIsShownWhereItIsAndSaveSendsNothing)
{
    goLiveWith({workbench()});
    open("m-1");
    setSpin("teamSlots", 3);
    setSpin("sessions", 2);
    // The team slots are not lowered behind the person's back.
    EXPECT_EQ(part<QSpinBox>("teamSlots")->value(), 3);
    EXPECT_EQ(textOf("teamSlots.error"),
              QStringLiteral("Team slots can't be more than the 2 sessions at once: lower the team slots or raise the sessions."));
    type("newTag", QStringLiteral("big disk"));
    EXPECT_FALSE(part<QAbstractButton>("addTag")->isEnabled());
    EXPECT_EQ(textOf("newTag.refusal"), QStringLiteral("Tags use only lowercase letters a to z, digits and dashes."));
    QTest::keyClick(part<QLineEdit>("newTag"), Qt::Key_Return);
    settle();
    EXPECT_EQ_SOON(part<QLineEdit>("newTag")->text(), QStringLiteral("big disk"));
    click("save");
    EXPECT_TRUE(sheet().isVisible());
    EXPECT_EQ(textOf("footerError"), QStringLiteral("Nothing was sent: fix what's marked above first."));
    render(QStringLiteral("Problem"));
    EXPECT_TRUE(settingsSent().empty());
    setSpin("teamSlots", 2);
    EXPECT_EQ(textOf("teamSlots.error"), QStringLiteral("(absent)"));
    click("save");
    EXPECT_FALSE(sheet().isVisible());
    ASSERT_EQ(settingsSent().size(), 1U);
}

TEST_F(MachineSettingsSheetTest, OfflineTheSheetStaysOpenWithEverythingTyped)
{
    goLiveWith({workbench()});
    open("m-1");
    click("lendIdle");
    type("newTag", QStringLiteral("half-typed"));
    ASSERT_TRUE(socket().drop());
    ASSERT_TRUE(waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    click("save");
    EXPECT_TRUE(sheet().isVisible());
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "You're offline: not sent");
    EXPECT_EQ(textOf("footerError"),
              QStringLiteral("Not sent: you're offline. Your changes are still here; save again once you're back online."));
    EXPECT_TRUE(part<QCheckBox>("lendIdle")->isChecked());
    EXPECT_TRUE(sheet().draft().lendIdle);
    EXPECT_EQ(part<QLineEdit>("newTag")->text(), QStringLiteral("half-typed"));
    for (const auto& frame : sent(socket()))
        EXPECT_NE(frame.at("type"), "machine.settings");
}

TEST_F(MachineSettingsSheetTest, LiveUpdatesShowWithoutUndoingEdits)
{
    goLiveWith({workbench()});
    open("m-1");
    click("lendIdle");
    auto changed = workbench();
    changed.health->load1 = 7.2;
    changed.settings->loadCap = 0.5;
    deliver(socket(), Wire::ServerToClientMachineUpdated{changed},
            [&] { return textOf("loadLine") == QStringLiteral("Load right now: 90% · not taking teammates' work"); });
    EXPECT_EQ(textOf("loadCap.text"), QStringLiteral("75% CPU"));
    EXPECT_TRUE(part<QCheckBox>("lendIdle")->isChecked());
    EXPECT_EQ(colorNameOf("loadLine"), Theme::State::awaitingApproval.in(Scheme::light).name());
}

TEST_F(MachineSettingsSheetTest, ABurstOfUpdatesKeepsTheRowsBeingEditedAndWhatTheyHold)
{
    goLiveWith({workbench()});
    open("m-1");
    type("newTag", QStringLiteral("half"));
    click("detectedTag.gpu");
    QPointer<QSlider> slider = part<QSlider>("account.0.session.slider");
    QPointer<QAbstractButton> linuxChip = part<QAbstractButton>("detectedTag.linux");
    QPointer<QWidget> ownTag = part("ownTag.big-disk");
    ASSERT_TRUE(slider && linuxChip && ownTag);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    settle();
    ASSERT_EQ_SOON(textOf("account.0.session.cap"), QStringLiteral("Stop at 75%"));
    // A burst from the factory: Claude's reading moves, Codex starts reporting its week, a tag is
    // detected, the load climbs and the machine is renamed.
    for (int step = 1; step <= 4; ++step) {
        auto changed = workbench();
        changed.name = "Workbench " + std::to_string(step);
        changed.usage[0].windows[0].usedPercent = 45.4 + step;
        changed.usage[1].windows.push_back(usageReading("7d", 10.0 * step, 40h));
        changed.tags->push_back("arm64");
        changed.health->load1 = 3.2 + step;
        deliver(socket(), Wire::ServerToClientMachineUpdated{changed},
                [&] { return textOf("title") == QString::fromStdString("Zezuzoz work on " + changed.name); });
    }
    ASSERT_TRUE(slider) << "the row being edited is the same row";
    EXPECT_EQ(part<QSlider>("account.0.session.slider"), slider.data());
    EXPECT_EQ(sheet().focusWidget(), slider.data()) << "its slider keeps the focus";
    EXPECT_EQ(textOf("account.0.session.cap"), QStringLiteral("Stop at 75%"));
    EXPECT_TRUE(textOf("account.0.session.status").startsWith(QStringLiteral("Now 49% · resets ")));
    EXPECT_TRUE(visible("account.1.week"));
    ASSERT_TRUE(linuxChip) << "a tag chip that stays is the same chip";
    EXPECT_EQ(part<QAbstractButton>("detectedTag.linux"), linuxChip.data());
    EXPECT_TRUE(ownTag);
    EXPECT_EQ(part<QAbstractButton>("detectedTag.gpu")->accessibleName(), QStringLiteral("gpu (hidden)"));
    EXPECT_TRUE(visible("detectedTag.arm64"));
    EXPECT_EQ(part<QLineEdit>("newTag")->text(), QStringLiteral("half"));
    // Hiding a tag strikes its chip in place.
    click("detectedTag.linux");
    EXPECT_EQ(part<QAbstractButton>("detectedTag.linux"), linuxChip.data());
    EXPECT_EQ(linuxChip->accessibleName(), QStringLiteral("linux (hidden)"));
    render(QStringLiteral("AfterBurst"));
}

TEST_F(MachineSettingsSheetTest, AnUnknownOrRemovedMachineHidesTheSheet)
{
    goLiveWith({workbench()});
    open("nope");
    EXPECT_FALSE(sheet().isVisible());
    open("m-1");
    EXPECT_TRUE(sheet().isVisible());
    deliver(socket(), Wire::ServerToClientMachineRemoved{"m-1"}, [&] { return !sheet().isVisible(); });
    EXPECT_TRUE(settingsSent().empty());
}

} // namespace
} // namespace machinesettingstest

namespace machinesettingstest {
namespace {

TEST_F(MachineSettingsSheetTest, PausingEverythingOffersToHandOffATeammatesTask)
{
    auto first = livetest::snapshot();
    auto bench = workbench();
    bench.settings->hiddenTags.reset();
    first.machines = {bench};
    auto theirs = livetest::task("t-9", "g1", "Mira's task");
    theirs.owner = "mira";
    theirs.worker = Wire::Worker{};
    theirs.worker->agent = "claude";
    theirs.worker->machine = "m-1";
    theirs.worker->session = "s-1";
    auto mine = livetest::task("t-8", "g1", "My task");
    mine.owner = "tester";
    mine.worker = theirs.worker;
    first.tasks = {mine, theirs};
    goLiveWithSnapshot(std::move(first));
    open("m-1");
    click("paused");
    click("pauseScope.1");
    click("pauseFor.0");
    ASSERT_TRUE(visible("handOff"));
    EXPECT_TRUE(part<QCheckBox>("handOff")->text().startsWith(QStringLiteral("Hand off ")));
    EXPECT_TRUE(part<QCheckBox>("handOff")->text().endsWith(QStringLiteral("'s task (t-9)")));
    EXPECT_TRUE(part<QCheckBox>("handOff")->isChecked());
    EXPECT_TRUE(textOf("pauseHelp").startsWith(QStringLiteral("Their work so far is pushed")));
    render(QStringLiteral("PauseHandOff"));
    click("handOff");
    EXPECT_TRUE(textOf("pauseHelp").startsWith(QStringLiteral("Running sessions finish")));
    click("handOff");
    const auto before = clock.wallNow();
    click("save");
    const auto sentSettings = settingsSent();
    ASSERT_EQ(sentSettings.size(), 1U);
    const auto& message = sentSettings.front().as_object();
    EXPECT_EQ(message.at("handOff"), true);
    const auto hourLater = std::chrono::duration_cast<std::chrono::milliseconds>((before + 1h).time_since_epoch()).count();
    EXPECT_EQ(message.at("settings").at("pausedUntil").to_number<std::int64_t>(), hourLater);
    EXPECT_EQ(message.at("settings").at("paused"), true);
    EXPECT_FALSE(message.at("settings").as_object().contains("pauseNew"));
}

} // namespace
} // namespace machinesettingstest
