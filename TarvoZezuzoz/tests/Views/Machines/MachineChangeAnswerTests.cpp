// A machine's rename and its "Pause factory work here" against the fake factory: the card shows the
// new name or the pause once the factory sends the machine back with it, and says so when the
// factory refuses the change or never answers it, until the next change goes out.

#include "MachineCardFixture.h"

#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <TarvoKit/Wire/Coding.h>

#include <boost/json/serialize.hpp>

#include <QCheckBox>

namespace machinecardtest {
namespace {

using namespace std::chrono_literals;

class MachineChangeAnswerTest : public MachineCardFixture {
protected:
    static Wire::Machine withSettings()
    {
        Wire::Machine machine = machineNamed(machineId, "studio");
        machine.settings = Wire::MachineSettings{};
        machine.settings->teamSlots = 1;
        machine.settings->loadCap = 0.75;
        return machine;
    }

    // The person renames the machine from the card's menu; the factory has the message.
    void rename(const QString& nickname)
    {
        const std::size_t before = framesOf("machine.rename").size();
        chooseItem(QStringLiteral("Rename\u2026"));
        MachineRenameDialog* dialog = card().renameDialog();
        ASSERT_TRUE(dialog);
        dialog->field().setText(nickname);
        click(&dialog->renameButton());
        waitForFrames("machine.rename", before + 1);
    }

    // The person turns "Pause factory work here" on in the settings sheet and saves.
    void pause()
    {
        const std::size_t before = framesOf("machine.settings").size();
        card().openSettings();
        MachineSettingsSheet* sheet = card().settingsSheet();
        ASSERT_TRUE(sheet);
        auto* paused = sheet->findChild<QCheckBox*>(QStringLiteral("machineSettings.paused"));
        ASSERT_TRUE(paused);
        paused->click();
        ASSERT_TRUE(sheet->save());
        waitForFrames("machine.settings", before + 1);
    }

    void refuse(const std::string& reason)
    {
        m_socket->sendText(livetest::text(Wire::ServerToClient(Wire::ServerToClientError{reason, std::nullopt})));
    }

    QString problem() { return cardShows(QStringLiteral("machine.changeProblem")) ? cardText(QStringLiteral("machine.changeProblem")) : QString(); }
};

TEST_F(MachineChangeAnswerTest, TheNewNameAndThePauseShowOnceTheFactorySendsTheMachineBack)
{
    Wire::Machine machine = withSettings();
    goLiveWith(person("tester"), {machine});
    rename(QStringLiteral("Desk"));
    // A report still carrying the old name answers nothing: the rename keeps waiting.
    updateMachine(machine);
    EXPECT_TRUE(client().machines().change(machineId, ZezuzozMachines::MachineChange::Kind::rename));
    machine.name = "Desk";
    updateMachine(machine);
    EXPECT_EQ_SOON(cardText(QStringLiteral("machine.name")), "Desk");
    EXPECT_TRUE(client().machines().changes().empty());

    pause();
    EXPECT_FALSE(cardShows(QStringLiteral("machine.pause"))) << "the card shows the factory's settings, not the sent ones";
    // The factory keeps the settings as sent and sends the machine back with them.
    const auto sent = Wire::decodeJSON<Wire::MachineSettings>(boost::json::serialize(framesOf("machine.settings").back().at("settings")));
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->paused);
    machine.settings = *sent;
    updateMachine(machine);
    EXPECT_SOON(cardShows(QStringLiteral("machine.pause")));
    EXPECT_TRUE(client().machines().changes().empty());
    EXPECT_EQ(problem(), QString());
}

TEST_F(MachineChangeAnswerTest, ARefusedOrUnansweredChangeIsSaidOnTheCardUntilTheNextOne)
{
    struct Row {
        const char* name;
        bool renames;
        bool answered;
        QString shown;
    };
    const Row rows[] = {
        {"rename refused", true, true, QStringLiteral("Couldn't rename studio: Another machine is already called Desk.")},
        {"rename unanswered", true, false, QStringLiteral("The factory didn't answer the rename. Try again in a moment.")},
        {"pause refused", false, true, QStringLiteral("Couldn't change the settings of studio: Another machine is already called Desk.")},
        {"pause unanswered", false, false, QStringLiteral("The factory didn't answer the new settings. Try again in a moment.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        goLiveWith(person("tester"), {withSettings()});
        client().machines().setTimings(ZezuzozMachineTimings{.changeAnswer = row.answered ? 60s : 100ms});
        row.renames ? rename(QStringLiteral("Desk")) : pause();
        if (row.answered)
            refuse("Another machine is already called Desk.");
        EXPECT_EQ_SOON(problem(), row.shown);
        if (row.renames && row.answered)
            EXPECT_TRUE(renderBothSchemes(QStringLiteral("MachineCard-renameRefused"), [&] {
                auto shown = std::make_unique<LiveMachineCard>(state(), machineId);
                shown->resize(560, shown->sizeHint().height());
                return shown;
            }));
        EXPECT_EQ(cardText(QStringLiteral("machine.name")), "studio");
        EXPECT_FALSE(cardShows(QStringLiteral("machine.pause")));
        // The next change of the same kind goes out afresh: the old failure is no longer said while it waits.
        client().machines().setTimings(ZezuzozMachineTimings{});
        row.renames ? rename(QStringLiteral("Atelier")) : pause();
        EXPECT_EQ(problem(), QString());
        closeCards();
        client().machines().reset();
    }
}

TEST_F(MachineChangeAnswerTest, ARefusalWhileNoChangeWaitsIsLeftToTheWindow)
{
    goLiveWith(person("tester"), {withSettings()});
    card();
    refuse("Something else went wrong.");
    EXPECT_TRUE(waitUntil([&] { return client().notice() == std::optional<std::string>("Something else went wrong."); }));
    EXPECT_EQ(problem(), QString());
}

} // namespace
} // namespace machinecardtest
