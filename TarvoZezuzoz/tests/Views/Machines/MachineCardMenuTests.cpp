// The machine card's more menu against the fake factory: the items each machine gets, the exact
// messages pausing, resuming and the runner items send, the items that open a dialog and send
// nothing, the copied id, and a refused send while offline.

#include "MachineCardFixture.h"

#include <TarvoZezuzoz/Views/Machines/RunnerChangesSheet.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QClipboard>
#include <QGuiApplication>

namespace machinecardtest {
namespace {

using MachineCardMenuTest = MachineCardFixture;

Wire::Machine withSettings(bool paused, std::optional<bool> pauseNew = std::nullopt)
{
    Wire::Machine machine = machineNamed(machineId, "studio");
    machine.settings = Wire::MachineSettings{};
    machine.settings->teamSlots = 1;
    machine.settings->lendIdle = true;
    machine.settings->loadCap = 0.5;
    machine.settings->extraTags = std::vector<std::string>{"gpu"};
    machine.settings->hiddenTags = std::vector<std::string>{"docker"};
    machine.settings->paused = paused;
    machine.settings->pauseNew = pauseNew;
    if (paused)
        machine.settings->pausedUntil = 1733000000000;
    return machine;
}

const QString settingsItem = QStringLiteral("Zezuzoz Settings\u2026");
const QString renameItem = QStringLiteral("Rename\u2026");
const QString whatsNewItem = QStringLiteral("What's New in the Runner\u2026");
const QString copyItem = QStringLiteral("Copy Machine ID");
const QString removeItem = QStringLiteral("Remove from Zezuzoz\u2026");

TEST_F(MachineCardMenuTest, ItemsFollowTheMachine)
{
    Wire::Machine bare = machineNamed("bare", "bare");
    goLiveWith(person("tester"), {withSettings(true), bare, withSettings(false)}, {}, "1.5.0",
               {Wire::RunnerRelease{"1.5.0", std::nullopt, std::string("Faster.")}});
    EXPECT_EQ(menuTitles("bare"), (QStringList{settingsItem, renameItem, "Update Runner to 1.5.0", whatsNewItem, "-", copyItem, "-", removeItem}));
    EXPECT_EQ(menuTitles(), (QStringList{settingsItem, renameItem, "Resume Zezuzoz Work", "Update Runner to 1.5.0", whatsNewItem, "-", copyItem, "-",
                                         removeItem}));
    updateMachine(withSettings(false));
    EXPECT_EQ_SOON(menuTitles(), (QStringList{settingsItem, renameItem, "Pause Zezuzoz Work", "Pause New Work", "Update Runner to 1.5.0", whatsNewItem,
                                         "-", copyItem, "-", removeItem}))
        << "the menu is rebuilt from the machine as it is now";
}

TEST_F(MachineCardMenuTest, PauseAndResumeSendTheSettingsAsReportedWithOnlyThePauseChanged)
{
    goLiveWith(person("tester"), {withSettings(true, true)});
    const std::string kept = R"("teamSlots":1,"lendIdle":true,"loadCap":0.5,)";
    const std::string tags = R"(,"extraTags":["gpu"],"hiddenTags":["docker"])";
    chooseItem(QStringLiteral("Resume Zezuzoz Work"));
    auto frames = waitForFrames("machine.settings", 1);
    EXPECT_EQ(frames.back(), livetest::json(R"({"type":"machine.settings","machine":"m1","settings":{)" + kept + R"("paused":false)" + tags + "}}"))
        << "a resume lifts a timed pause of new work entirely";

    updateMachine(withSettings(false));
    chooseItem(QStringLiteral("Pause Zezuzoz Work"));
    frames = waitForFrames("machine.settings", 2);
    EXPECT_EQ(frames.back(), livetest::json(R"({"type":"machine.settings","machine":"m1","settings":{)" + kept + R"("paused":true)" + tags + "}}"));

    chooseItem(QStringLiteral("Pause New Work"));
    frames = waitForFrames("machine.settings", 3);
    EXPECT_EQ(frames.back(),
              livetest::json(R"({"type":"machine.settings","machine":"m1","settings":{)" + kept + R"("paused":true,"pauseNew":true)" + tags + "}}"));
    EXPECT_FALSE(card().settingsSheet()) << "no sheet opens for a pause at once";
}

TEST_F(MachineCardMenuTest, AStaleOrDisabledItemDoesNothing)
{
    Wire::Machine offlineBehind = withSettings(true);
    offlineBehind.online = false;
    goLiveWith(person("tester"), {offlineBehind}, {}, "1.5.0");
    QAction* resume = nullptr;
    for (QAction* action : menu().menu().actions())
        if (action->text() == "Resume Zezuzoz Work")
            resume = action;
    ASSERT_TRUE(resume);
    menu().choose(MachineCardRules::MenuItem::Action::updateRunner);
    Wire::Machine working = withSettings(false);
    working.online = false;
    updateMachine(working);
    resume->trigger();
    settle();
    EXPECT_SOON(framesOf("machine.update").empty()) << "the update is off while the machine is offline";
    EXPECT_SOON(framesOf("machine.settings").empty()) << "the machine no longer offers a resume";
}

TEST_F(MachineCardMenuTest, TeammatesWorkHereSoPausingOpensTheSettingsAndSendsNothing)
{
    goLiveWith(person("tester"), {withSettings(false)}, {taskOn("t1", machineId, "mira")});
    ASSERT_SOON(menuTitles().contains(QStringLiteral("Pause Zezuzoz Work\u2026")));
    chooseItem(QStringLiteral("Pause Zezuzoz Work\u2026"));
    EXPECT_TRUE(card().settingsSheet());
    settle();
    EXPECT_SOON(framesOf("machine.settings").empty());
}

TEST_F(MachineCardMenuTest, RunnerItemsSendUpdateOrCheck)
{
    Wire::Machine current = machineNamed("current", "current");
    current.version = "1.5.0";
    goLiveWith(person("tester"), {machineNamed(machineId, "studio"), current}, {}, "1.5.0");
    chooseItem(QStringLiteral("Update Runner to 1.5.0"));
    EXPECT_EQ(waitForFrames("machine.update").back(), livetest::json(R"({"type":"machine.update","machine":"m1","version":"1.5.0"})"));
    chooseItem(QStringLiteral("Check for Runner Update"), "current");
    EXPECT_EQ(waitForFrames("runner.check").back(), livetest::json(R"({"type":"runner.check","machine":"current"})"));
    EXPECT_TRUE(client().machines().runnerChecks().at("current").pending());
}

TEST_F(MachineCardMenuTest, SettingsAndChangesOpenTheirSheetsAndTheIdIsCopied)
{
    goLiveWith(person("tester"), {withSettings(false)}, {}, "1.5.0", {Wire::RunnerRelease{"1.5.0", std::nullopt, std::string("Faster.")}});
    chooseItem(settingsItem);
    ASSERT_TRUE(card().settingsSheet());
    EXPECT_EQ(card().settingsSheet()->machineID(), machineId);
    card().settingsSheet()->reject();
    EXPECT_TRUE(waitUntil([&] { return !card().settingsSheet(); }));

    chooseItem(whatsNewItem);
    ASSERT_TRUE(card().changes().sheet());
    EXPECT_EQ(card().changes().sheet()->machineID(), machineId);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    chooseItem(copyItem);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "m1");
    settle();
    EXPECT_SOON(framesOf("machine.settings").empty());
}

TEST_F(MachineCardMenuTest, TheDefaultsOpenOnlyTheNamedMachinesSettings)
{
    appDefaults().setString(LiveMachineCard::settingsKey, "m2");
    goLiveWith(person("tester"), {withSettings(false), machineNamed("m2", "other")});
    EXPECT_FALSE(card().settingsSheet());
    EXPECT_TRUE(card("m2").settingsSheet());
    EXPECT_EQ(appDefaults().string(LiveMachineCard::settingsKey), "m2") << "the card never clears the key";
}

TEST_F(MachineCardMenuTest, OfflineThePauseIsRefusedAndNothingChanges)
{
    goLiveWith(person("tester"), {withSettings(false)});
    const std::size_t before = framesOf("machine.settings").size();
    m_socket->drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    chooseItem(QStringLiteral("Pause Zezuzoz Work"));
    EXPECT_TRUE(state().toast()) << "the person is told it was not sent";
    EXPECT_EQ(framesOf("machine.settings").size(), before);
    EXPECT_EQ(menuTitles()[2], "Pause Zezuzoz Work") << "the card waits for the factory's report";
}

} // namespace
} // namespace machinecardtest
