// The runner update row: what each phase shows and offers, who gets the buttons, and the one message
// an update sends, as it arrives at the fake factory.

#include <TarvoZezuzoz/tests/Views/Machines/RunnerRowsFixture.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>

#include <QPlainTextEdit>
#include <QPointer>

namespace runnerupdaterowtest {
namespace {

using namespace runnerrowstest;
using State = Wire::RunnerUpdateState;

const std::string latest = "1.3";
const std::vector<Wire::RunnerRelease> feed = {release("1.3"), release("1.2")};

Wire::Machine with(Wire::Machine machine, std::optional<Wire::MachineUpdate> record)
{
    machine.update = std::move(record);
    return machine;
}

class RunnerUpdateRowTest : public RunnerRowsFixture {
protected:
    // The row inside a shown card-like host, as the machine card places it.
    RunnerUpdateRow& open(const std::string& id = "m1")
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(560, 60);
        auto* row = new RunnerUpdateRow(state(), id, m_host.get());
        row->resize(560, 40);
        m_host->show();
        return *row;
    }

    std::unique_ptr<QWidget> m_host;
};

TEST_F(RunnerUpdateRowTest, EachPhaseShowsItsTextLinkAndButtons)
{
    struct Row {
        const char* name;
        Wire::Machine machine;
        std::vector<Wire::RunnerRelease> releases = feed;
        bool thisComputer = false;
        bool visible = true;
        QString text;
        QString message = QStringLiteral("(absent)");
        QStringList buttons;
        bool progress = false;
    };
    const auto behind = machine("m1", "1.2");
    const std::vector<Row> rows = {
        {"current", machine("m1", "1.3"), feed, false, false, QStringLiteral("(absent)"), QStringLiteral("(absent)"), {}},
        {"outdated", behind, feed, false, true, QStringLiteral("Runner 1.3 available"), QStringLiteral("(absent)"),
         {QStringLiteral("What's New"), QStringLiteral("Update")}},
        {"outdated and offline", machine("m1", "1.2", false), feed, false, true, QStringLiteral("Runner 1.3 available"),
         QStringLiteral("(absent)"), {QStringLiteral("What's New"), QStringLiteral("Update (off)")}},
        {"outdated, someone else's", machine("m1", "1.2", true, "mira"), feed, false, true,
         QStringLiteral("Runner 1.3 available"), QStringLiteral("(absent)"), {QStringLiteral("What's New")}},
        {"outdated, an empty feed", behind, {}, false, true, QStringLiteral("Runner 1.3 available"),
         QStringLiteral("(absent)"), {QStringLiteral("What's New (off)"), QStringLiteral("Update")}},
        {"checking", with(behind, update(State::checking)), feed, false, true,
         QStringLiteral("Checking for a runner update…"), QStringLiteral("(absent)"), {}, true},
        {"installing a version", with(behind, update(State::installing, "1.3")), feed, false, true,
         QStringLiteral("Installing runner 1.3…"), QStringLiteral("(absent)"), {}, true},
        {"installing without a target", with(behind, update(State::installing)), feed, false, true,
         QStringLiteral("Installing runner update…"), QStringLiteral("(absent)"), {}, true},
        {"restarting", with(behind, update(State::restarting, "1.3")), feed, false, true,
         QStringLiteral("Restarting into runner 1.3… (sessions keep running)"), QStringLiteral("(absent)"), {}, true},
        {"updated", with(machine("m1", "1.3"), update(State::updated, "1.3", std::nullopt, "1.2")), feed, false, true,
         QStringLiteral("Updated to runner 1.3"), QStringLiteral("(absent)"), {QStringLiteral("What Changed")}},
        {"up to date", with(machine("m1", "1.3"), update(State::upToDate)), feed, false, true,
         QStringLiteral("Runner 1.3 is up to date"), QStringLiteral("(absent)"), {QStringLiteral("What's New")}},
        {"up to date without a version", with(machine("m1", std::nullopt), update(State::upToDate)), feed, false, true,
         QStringLiteral("Runner  is up to date"), QStringLiteral("(absent)"), {QStringLiteral("What's New")}},
        {"failed elsewhere", with(behind, update(State::failed, "1.3", "signature mismatch")), feed, false, true,
         QStringLiteral("Couldn't update the runner to 1.3"), QStringLiteral("signature mismatch"),
         {QStringLiteral("Retry")}},
        {"failed here", with(behind, update(State::failed, "1.3", "signature mismatch")), feed, true, true,
         QStringLiteral("Couldn't update the runner to 1.3"), QStringLiteral("signature mismatch"),
         {QStringLiteral("Show Log"), QStringLiteral("Retry")}},
        {"failed without target or message", with(behind, update(State::failed)), feed, false, true,
         QStringLiteral("Couldn't update the runner"), QStringLiteral("(absent)"), {QStringLiteral("Retry")}},
        {"failed offline", with(machine("m1", "1.2", false), update(State::failed, "1.3")), feed, false, true,
         QStringLiteral("Couldn't update the runner to 1.3"), QStringLiteral("(absent)"), {QStringLiteral("Retry (off)")}},
        {"failed on someone else's, here", with(machine("m1", "1.2", true, "mira"), update(State::failed, "1.3")), feed,
         true, true, QStringLiteral("Couldn't update the runner to 1.3"), QStringLiteral("(absent)"), {}},
    };
    auto socket = live(organisation({}, latest, feed));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(QDir(folder(QStringLiteral("home"))).filePath(QStringLiteral(".config/tarvo/runner.json")));
        if (row.thisComputer)
            enrolHere("m1");
        present(socket, organisation({row.machine}, latest, row.releases));
        auto& shown = open();
        EXPECT_EQ(shown.isVisible(), row.visible);
        EXPECT_EQ(textOf(shown, QStringLiteral("runnerUpdate.text")), row.text);
        EXPECT_EQ(textOf(shown, QStringLiteral("runnerUpdate.message")), row.message);
        EXPECT_EQ(buttons(shown), row.buttons);
        EXPECT_EQ(runnerrowstest::RunnerRowsFixture::shown(shown, QStringLiteral("runnerUpdate.progress")), row.progress);
    }
}

TEST_F(RunnerUpdateRowTest, TheHelpTextsSayWhatEachControlDoes)
{
    auto socket = live(organisation({machine("m1", "1.2")}, latest, feed));
    auto& row = open();
    EXPECT_EQ(part<QWidget>(row, QStringLiteral("runnerUpdate.whatsNew"))->toolTip(),
              QStringLiteral("The runner releases and what changed in each."));
    EXPECT_EQ(part<QWidget>(row, QStringLiteral("runnerUpdate.update"))->toolTip(),
              QStringLiteral("Download, verify and restart into runner 1.3. Sessions in tmux keep running."));

    // The machine goes offline: the button turns off and says why, at once.
    auto offline = machine("m1", "1.2", false);
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientMachineUpdated{offline}),
            [&] { return !client().feed().machines().front().online; });
    ASSERT_TRUE(waitUntil([&] {
        auto* update = part<QWidget>(row, QStringLiteral("runnerUpdate.update"));
        return update && !update->isEnabled();
    }));
    EXPECT_EQ(part<QWidget>(row, QStringLiteral("runnerUpdate.update"))->toolTip(), QStringLiteral("studio is offline."));
}

TEST_F(RunnerUpdateRowTest, AnEmptyFeedTurnsTheLinkOffAndSaysSo)
{
    auto socket = live(organisation({machine("m1", "1.2")}, latest, {}));
    auto& row = open();
    auto* link = part<QWidget>(row, QStringLiteral("runnerUpdate.whatsNew"));
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->isEnabled());
    EXPECT_EQ(link->toolTip(), QStringLiteral("This factory's release feed has no runner changelog yet."));
}

TEST_F(RunnerUpdateRowTest, UpdateAndRetrySendOneMachineUpdateForTheLatestVersion)
{
    const auto expected = boost::json::parse(R"({"type":"machine.update","machine":"m1","version":"1.3"})");
    auto socket = live(organisation({machine("m1", "1.2")}, latest, feed));
    auto& row = open();
    click(row, QStringLiteral("runnerUpdate.update"));
    ASSERT_TRUE(waitUntil([&] { return sentOfType(socket, "machine.update").size() == 1; }));
    EXPECT_EQ(sentOfType(socket, "machine.update").front(), expected);
    // Nothing changes until the factory reports the machine again.
    EXPECT_EQ(row.phase()->kind, RunnerUpdateRow::Phase::Kind::outdated);

    auto failed = with(machine("m1", "1.2"), update(State::failed, "1.3", "disk full"));
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientMachineUpdated{failed}),
            [&] { return client().feed().machines().front().update.has_value(); });
    ASSERT_TRUE(waitUntil([&] { return part<QWidget>(row, QStringLiteral("runnerUpdate.retry")) != nullptr; }));
    click(row, QStringLiteral("runnerUpdate.retry"));
    ASSERT_TRUE(waitUntil([&] { return sentOfType(socket, "machine.update").size() == 2; }));
    EXPECT_EQ(sentOfType(socket, "machine.update").back(), expected);
}

TEST_F(RunnerUpdateRowTest, NewsOfTheMachineLeavesAPressedButtonAndASelectedMessageInPlace)
{
    auto failed = with(machine("m1", "1.2"), update(State::failed, "1.3", "disk full on /var"));
    auto socket = live(organisation({failed}, latest, feed));
    auto& row = open();
    QPointer<QLabel> message = part<QLabel>(row, QStringLiteral("runnerUpdate.message"));
    QPointer<QAbstractButton> retry = part<QAbstractButton>(row, QStringLiteral("runnerUpdate.retry"));
    ASSERT_TRUE(message && retry);
    message->setSelection(0, 9);
    QTest::mousePress(retry, Qt::LeftButton);
    // A burst from the factory while the button is held down: the machine's load moves.
    for (int step = 1; step <= 3; ++step) {
        auto busier = failed;
        busier.health = Wire::Health{};
        busier.health->load1 = step;
        deliver(socket, Wire::ServerToClient(Wire::ServerToClientMachineUpdated{busier}), [&] {
            const auto& health = client().feed().machines().front().health;
            return health && health->load1 == double(step);
        });
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(retry) << "the held button is the same button";
    ASSERT_TRUE(message);
    EXPECT_EQ(message->selectedText(), QStringLiteral("disk full"));
    QTest::mouseRelease(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sentOfType(socket, "machine.update").size() == 1; }));
}

TEST_F(RunnerUpdateRowTest, TheChangeListLinkAsksTheCallerAndWorksWithoutTheButtons)
{
    auto socket = live(organisation({machine("m1", "1.2", true, "mira")}, latest, feed));
    auto& row = open();
    int asked = 0;
    QObject::connect(&row, &RunnerUpdateRow::whatsNewRequested, [&] { ++asked; });
    click(row, QStringLiteral("runnerUpdate.whatsNew"));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(sentOfType(socket, "machine.update").empty());
}

TEST_F(RunnerUpdateRowTest, ACallerMayTakeTheButtonsAwayAndAnUnknownMachineHidesTheRow)
{
    auto socket = live(organisation({machine("m1", "1.2")}, latest, feed));
    auto& row = open();
    row.setCanUpdate(false);
    ASSERT_TRUE(waitUntil([&] { return buttons(row) == QStringList{QStringLiteral("What's New")}; }));

    auto& unknown = open("m9");
    EXPECT_FALSE(unknown.isVisible());
    EXPECT_FALSE(unknown.phase().has_value());
}

TEST_F(RunnerUpdateRowTest, ShowLogReadsTheRunnerServicesJournal)
{
    // A stand-in journal on PATH that records what it is asked and answers two lines.
    const QString bin = folder(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile journal(QDir(bin).filePath(QStringLiteral("journalctl")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("#!/bin/sh\necho \"$*\" > \"$(dirname \"$0\")/asked.log\"\necho 'connected as m1'\necho 'update failed'\n");
    journal.close();
    journal.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedEnvironment environment;
    environment.set("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());

    enrolHere("m1");
    auto socket = live(organisation({with(machine("m1", "1.2"), update(State::failed, "1.3", "disk full"))}, latest, feed));
    auto& row = open();
    click(row, QStringLiteral("runnerUpdate.showLog"));
    auto* log = m_host->findChild<QDialog*>(QStringLiteral("runnerLog"));
    ASSERT_TRUE(log);
    auto* text = log->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(text);
    ASSERT_TRUE(waitUntil([&] { return text->toPlainText() == QStringLiteral("connected as m1\nupdate failed"); }))
        << text->toPlainText().toStdString();
    QFile asked(QDir(bin).filePath(QStringLiteral("asked.log")));
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(asked.readAll(), "--user --unit tarvo-runner --lines 500 --no-pager\n");
}

TEST_F(RunnerUpdateRowTest, ShowLogWithoutAJournalSaysWhatIsMissing)
{
    ScopedEnvironment environment;
    environment.set("PATH", folder(QStringLiteral("nothing")).toLocal8Bit());
    enrolHere("m1");
    auto socket = live(organisation({with(machine("m1", "1.2"), update(State::failed, "1.3"))}, latest, feed));
    auto& row = open();
    click(row, QStringLiteral("runnerUpdate.showLog"));
    auto* log = m_host->findChild<QDialog*>(QStringLiteral("runnerLog"));
    ASSERT_TRUE(log);
    auto* text = log->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(waitUntil([&] {
        return text->toPlainText() == QStringLiteral("Couldn't read the runner's log: journalctl isn't installed.");
    })) << text->toPlainText().toStdString();
}

TEST_F(RunnerUpdateRowTest, RendersEachPhase)
{
    const auto behind = machine("m1", "1.2");
    const std::vector<std::pair<QString, Wire::Machine>> phases = {
        {QStringLiteral("outdated"), behind},
        {QStringLiteral("installing"), with(behind, update(State::installing, "1.3"))},
        {QStringLiteral("restarting"), with(behind, update(State::restarting, "1.3"))},
        {QStringLiteral("checking"), with(behind, update(State::checking))},
        {QStringLiteral("updated"), with(machine("m1", "1.3"), update(State::updated, "1.3", std::nullopt, "1.2"))},
        {QStringLiteral("uptodate"), with(machine("m1", "1.3"), update(State::upToDate))},
        {QStringLiteral("failed"),
         with(behind, update(State::failed, "1.3", "The release's signature doesn't match the key this runner was built with."))},
    };
    enrolHere("m1");
    auto socket = live(organisation({}, latest, feed));
    for (const auto& [name, shownMachine] : phases) {
        SCOPED_TRACE(name.toStdString());
        present(socket, organisation({shownMachine}, latest, feed));
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("runnerrows-update-") + name, [&] {
            auto row = std::make_unique<RunnerUpdateRow>(state(), "m1");
            row->setContentsMargins(12, 8, 12, 8);
            row->resize(560, row->sizeHint().height() + 16);
            return row;
        }));
    }
}

} // namespace
} // namespace runnerupdaterowtest
