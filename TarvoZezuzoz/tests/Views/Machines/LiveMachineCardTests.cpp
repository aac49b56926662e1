// The machine card against the fake factory: its header for each kind of viewer and machine, the
// status chip and fading, hiding for an unknown id, the rename dialog and the exact message it
// sends, the remove confirmation; and pictures of a card in each state in both schemes.

#include "MachineCardFixture.h"

#include <TarvoZezuzoz/Views/Machines/MachineCardSections.h>
#include <TarvoZezuzoz/Views/Machines/RunnerChangesSheet.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QGraphicsOpacityEffect>
#include <QMessageBox>

namespace machinecardtest {
namespace {

using LiveMachineCardTest = MachineCardFixture;

Wire::Machine offline(Wire::Machine machine, std::optional<std::uint64_t> lastSeen)
{
    machine.online = false;
    machine.lastSeen = lastSeen;
    return machine;
}

TEST_F(LiveMachineCardTest, HeaderNamesTheMachineItsOwnerSystemAndRunner)
{
    Wire::Machine mine = machineNamed(machineId, "studio");
    Wire::Machine theirs = machineNamed("m2", "mira-box", "mira");
    theirs.os = "macos";
    theirs.version.reset();
    goLiveWith(person("tester"), {mine, theirs});

    EXPECT_EQ_SOON(cardText("machine.name"), "studio");
    EXPECT_EQ(cardText("machine.owner"), "Yours \u00B7 Linux \u00B7 runner 1.4.0");
    EXPECT_EQ(cardText("machine.status"), "Online");
    EXPECT_TRUE(cardShows("machine.more"));
    EXPECT_EQ(cardText("machine.owner", "m2"), "mira \u00B7 macOS");
    EXPECT_FALSE(cardShows("machine.more", "m2")) << "neither the owner nor an admin";
}

TEST_F(LiveMachineCardTest, AnAdminManagesOthersMachinesAndNobodyOwnsWithoutALogin)
{
    goLiveWith(person("boss", "admin"), {machineNamed(machineId, "studio", "mira")});
    EXPECT_SOON(cardShows("machine.more"));
    auto* newSession = card().findChild<MachineNewSessionMenu*>();
    ASSERT_TRUE(newSession);
    EXPECT_FALSE(newSession->isVisibleTo(&card())) << "only the owner starts sessions";
    EXPECT_EQ(cardText("machine.owner"), "mira \u00B7 Linux \u00B7 runner 1.4.0");
    resend(person("", "member"), {machineNamed(machineId, "studio", "")});
    card().refresh();
    EXPECT_FALSE(cardShows("machine.more")) << "an empty login owns no machine, not even one with an empty owner";
    EXPECT_EQ(cardText("machine.owner"), " \u00B7 Linux \u00B7 runner 1.4.0");
}

TEST_F(LiveMachineCardTest, TheUpdateLineShowsWhenTheRunnerIsBehindWithItsButtonForManagersOnly)
{
    Wire::Machine current = machineNamed("current", "current");
    current.version = "1.5.0";
    goLiveWith(person("tester"), {machineNamed(machineId, "studio"), machineNamed("m2", "mira-box", "mira"), current}, {}, "1.5.0",
               {Wire::RunnerRelease{"1.5.0", std::nullopt, std::string("Faster.")}});
    EXPECT_TRUE(cardShows("machine.update"));
    EXPECT_TRUE(cardShows("runnerUpdate.update"));
    EXPECT_TRUE(cardShows("machine.update", "m2"));
    EXPECT_FALSE(cardShows("runnerUpdate.update", "m2")) << "neither the owner nor an admin";
    EXPECT_FALSE(cardShows("machine.update", "current")) << "nothing to tell";

    auto* whatsNew = inCard("runnerUpdate.whatsNew", "m2");
    ASSERT_TRUE(whatsNew);
    click(whatsNew);
    EXPECT_TRUE(waitUntil([&] { return card("m2").changes().sheet() != nullptr; }));
}

TEST_F(LiveMachineCardTest, StatusChipAndFadingFollowTheMachine)
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count();
    Wire::Machine charging = machineNamed("c", "charging");
    charging.health = health(true);
    Wire::Machine battery = machineNamed("b", "battery");
    battery.health = health(false);
    Wire::Machine restarting = offline(machineNamed("r", "restarting"), std::nullopt);
    restarting.update = Wire::MachineUpdate{Wire::RunnerUpdateState::restarting, "1.5.0", "1.4.0", std::nullopt, 0};
    goLiveWith(person("tester"), {charging, battery, offline(machineNamed("never", "never"), std::nullopt),
                                  offline(machineNamed("just", "just"), std::uint64_t(now - 30'000)),
                                  offline(machineNamed("minute", "minute"), std::uint64_t(now - 90'000)), restarting});

    const std::vector<std::tuple<std::string, QString, double, std::string>> rows{
        {"c", "Online", 1.0, "laptopcomputer"},
        {"b", "On battery", 1.0, "laptopcomputer"},
        {"never", "Offline", 0.8, "desktopcomputer"},
        {"just", "Offline \u00B7 now", 0.8, "desktopcomputer"},
        {"minute", "Offline \u00B7 1m", 0.8, "desktopcomputer"},
        {"r", "Restarting", 1.0, "desktopcomputer"},
    };
    for (const auto& [id, status, opacity, icon] : rows) {
        SCOPED_TRACE(id);
        EXPECT_EQ(cardText("machine.status", id), status);
        EXPECT_DOUBLE_EQ(card(id).shownOpacity(), opacity);
        auto* symbol = inCard<SymbolView>("machine.icon", id);
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->symbol().name, icon);
    }
}

// An offline machine's time since it was last seen is true as time goes by, not only when the
// factory last reported the machine.
TEST_F(LiveMachineCardTest, TheOfflineAgeTicksOnWhileTheCardIsShown)
{
    clock.setWall(wallClock);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count();
    goLiveWith(person("tester"), {offline(machineNamed(machineId, "studio"), std::uint64_t(now - 90'000))});
    EXPECT_EQ_SOON(cardText("machine.status"), "Offline \u00B7 1m");
    wallClock += std::chrono::minutes(10);
    clock.setWall(wallClock);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ_SOON(cardText("machine.status"), "Offline \u00B7 11m");
}

TEST_F(LiveMachineCardTest, FollowsTheFactorysReportsAndHidesForAnUnknownMachine)
{
    goLiveWith(person("tester"), {machineNamed(machineId, "studio")});
    EXPECT_SOON(card().isVisible());
    Wire::Machine renamed = machineNamed(machineId, "atelier");
    renamed.online = false;
    updateMachine(renamed);
    ASSERT_TRUE(waitUntil([&] { return cardText("machine.name") == "atelier"; }));
    EXPECT_EQ(cardText("machine.status"), "Offline");
    EXPECT_FALSE(card("nobody").isVisible());
}

TEST_F(LiveMachineCardTest, RenameSendsTheNicknameExactlyAsTyped)
{
    Wire::Machine unnamed = machineNamed(machineId, machineId);
    goLiveWith(person("tester"), {unnamed});
    const std::vector<std::pair<QString, std::string>> rows{
        {QStringLiteral("  Desk "), R"({"type":"machine.rename","machine":"m1","name":"  Desk "})"},
        {QString(), R"({"type":"machine.rename","machine":"m1","name":""})"},
        {QStringLiteral("Ateli\u00E9r"), "{\"type\":\"machine.rename\",\"machine\":\"m1\",\"name\":\"Ateli\u00E9r\"}"},
    };
    std::size_t sentSoFar = 0;
    for (const auto& [typed, expected] : rows) {
        SCOPED_TRACE(expected);
        chooseItem(QStringLiteral("Rename\u2026"));
        MachineRenameDialog* dialog = card().renameDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Rename m1");
        EXPECT_EQ(dialog->field().placeholderText(), "m1");
        EXPECT_EQ(dialog->field().text(), "") << "a machine named by its id starts empty";
        dialog->field().setText(typed);
        click(&dialog->renameButton());
        const auto frames = waitForFrames("machine.rename", ++sentSoFar);
        EXPECT_EQ(frames.back(), livetest::json(expected));
        EXPECT_TRUE(waitUntil([&] { return !card().renameDialog(); }));
    }
}

TEST_F(LiveMachineCardTest, RenameRefusesANicknameThatCannotBeShownAndSendsNothing)
{
    goLiveWith(person("tester"), {machineNamed(machineId, "studio")});
    const std::vector<std::pair<QString, QString>> rows{
        {QString(65, QLatin1Char('x')), QStringLiteral("A nickname can be at most 64 characters long.")},
        {QStringLiteral("   "), QStringLiteral("A nickname of only spaces would show as a blank name. Leave it empty to go back to the machine's id.")},
        {QStringLiteral("two\tparts"), QStringLiteral("A nickname is one line of text, without tabs or control characters.")},
    };
    chooseItem(QStringLiteral("Rename\u2026"));
    MachineRenameDialog* dialog = card().renameDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->field().text(), "studio");
    for (const auto& [typed, problem] : rows) {
        SCOPED_TRACE(problem.toStdString());
        dialog->field().setText(typed);
        EXPECT_EQ(dialog->problem().text(), problem);
        EXPECT_TRUE(dialog->problem().isVisible());
        EXPECT_FALSE(dialog->renameButton().isEnabled());
        QTest::keyClick(&dialog->field(), Qt::Key_Return);
        settle();
        EXPECT_SOON(card().renameDialog()) << "the dialog stays open with what was typed";
        EXPECT_EQ(dialog->field().text(), typed);
    }
    dialog->field().setText(QString(70, QLatin1Char('x')));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("MachineCard-renameProblem"), [&] {
        auto shown = std::make_unique<MachineRenameDialog>(*client().feed().machines().data(), dialog->field().text());
        shown->resize(420, shown->sizeHint().height());
        return shown;
    }));
    dialog->field().setText(QString(64, QLatin1Char('x')));
    EXPECT_FALSE(dialog->problem().isVisible());
    EXPECT_TRUE(dialog->renameButton().isEnabled());
    click(dialog->findChild<QPushButton*>("machine.rename.cancel"));
    EXPECT_TRUE(waitUntil([&] { return !card().renameDialog(); }));
    settle();
    EXPECT_SOON(framesOf("machine.rename").empty());
}

TEST_F(LiveMachineCardTest, RenamingOfflineClosesTheDialogAndSaysItWasNotSent)
{
    goLiveWith(person("tester"), {machineNamed(machineId, "studio")});
    m_socket->drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    chooseItem(QStringLiteral("Rename\u2026"));
    ASSERT_TRUE(card().renameDialog());
    card().renameDialog()->field().setText(QStringLiteral("Desk"));
    click(&card().renameDialog()->renameButton());
    EXPECT_TRUE(waitUntil([&] { return !card().renameDialog(); }));
    EXPECT_TRUE(state().toast());
    EXPECT_TRUE(framesOf("machine.rename").empty());
    EXPECT_EQ(cardText("machine.name"), "studio") << "the name changes only with the factory's report";
}

TEST_F(LiveMachineCardTest, RemoveAsksFirstAndRemovesOnlyWhenConfirmed)
{
    goLiveWith(person("tester"), {machineNamed(machineId, "studio")});
    chooseItem(QStringLiteral("Remove from Zezuzoz\u2026"));
    QMessageBox* dialog = card().removeDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text(), "Remove studio from acme?");
    EXPECT_EQ(dialog->informativeText(), QString::fromStdString(std::string(MachineCardRules::removeExplanation)));
    click(dialog->findChild<QPushButton*>("machine.remove.cancel"));
    EXPECT_TRUE(waitUntil([&] { return !card().removeDialog(); }));
    settle();
    EXPECT_EQ_SOON(removals(), 0);

    chooseItem(QStringLiteral("Remove from Zezuzoz\u2026"));
    ASSERT_TRUE(card().removeDialog());
    click(card().removeDialog()->findChild<QPushButton*>("machine.remove.confirm"));
    EXPECT_TRUE(waitUntil([&] { return removals() == 1; }));
}

} // namespace
} // namespace machinecardtest
