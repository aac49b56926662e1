// The sheet of a goal's recurring runs against the fake factory: the list in its order, what each
// button sends, the run editor in place of the list, the confirmation before a delete, and renders.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Views/GoalEditor/RecurringEditor.h>
#include <TarvoZezuzoz/Views/GoalEditor/RecurringSheet.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <TarvoKit/Wire/ServerToClient.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace recurringsheettest {
namespace {

Wire::Recurring run(std::string id, std::string title, std::uint64_t nextAt, bool paused = false)
{
    Wire::Recurring made;
    made.id = std::move(id);
    made.goal = "g1";
    made.title = std::move(title);
    made.brief = "Check the dependencies";
    made.agent = "claude";
    made.every = 10080;
    made.unit = Wire::RecurringUnit::weeks;
    made.firstAt = 1'772'546'400'000;
    made.timeZone = "Europe/Berlin";
    made.nextAt = nextAt;
    made.paused = paused;
    made.by = "tester";
    return made;
}

Wire::ServerToClientSnapshot withRuns()
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals.front().repos = {"acme/api", "acme/web"};
    Wire::Recurring oneOff = run("r-once", "Prep the release", 1'772'900'000'000);
    oneOff.once = true;
    Wire::Recurring last = run("r-late", "Later weekly", 1'773'000'000'000);
    last.lastTask = "t1";
    last.repo = "acme/web";
    first.recurring = {run("r-paused", "Paused one", 1'772'000'000'000, true), last, run("r-early", "Dependency check", 1'772'600'000'000),
                       oneOff};
    return first;
}

class RecurringSheetTest : public statetest::StateFixture {
protected:
    RecurringSheet& sheet(bool editFirst = false, const std::string& goal = "g1")
    {
        if (!m_sheet) {
            m_sheet = new RecurringSheet(state(), goal, editFirst);
            m_sheet->setAttribute(Qt::WA_DeleteOnClose, false);
            m_sheet->setPalette(Theme::palette(Scheme::light));
            m_sheet->show();
            settle();
        }
        return *m_sheet;
    }

    void settle()
    {
        QCoreApplication::processEvents();
        if (m_sheet)
            m_sheet->flush();
    }

    template <class T = QWidget>
    T* find(const QString& name, QWidget* under = nullptr)
    {
        return (under ? under : &sheet())->findChild<T*>(name);
    }

    QWidget* row(const char* id) { return find(QStringLiteral("recurring.row.") + QLatin1String(id)); }

    void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
    }

    std::vector<std::string> shownIDs()
    {
        std::vector<std::string> ids;
        for (const Wire::Recurring& each : sheet().shownRuns())
            ids.push_back(each.id);
        return ids;
    }

    void TearDown() override { delete m_sheet.data(); }

    QPointer<RecurringSheet> m_sheet;
};

TEST_F(RecurringSheetTest, ListsRunningRunsFirstThenPausedByNextStart)
{
    auto socket = live(withRuns());
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"r-early", "r-once", "r-late", "r-paused"}));
    EXPECT_FALSE(find(QStringLiteral("recurring.empty"))->isVisibleTo(&sheet()));
    QWidget* paused = row("r-paused");
    ASSERT_NE(paused, nullptr);
    EXPECT_NE(paused->findChild<QWidget*>(QStringLiteral("paused")), nullptr);
    EXPECT_EQ(paused->findChild<QLabel*>(QStringLiteral("status"))->text(), QStringLiteral("Not running"));
    EXPECT_EQ(paused->findChild<QToolButton*>(QStringLiteral("pause"))->toolTip(), QStringLiteral("Resume"));
    QWidget* oneOff = row("r-once");
    EXPECT_TRUE(oneOff->findChild<QLabel*>(QStringLiteral("schedule"))->text().startsWith(QStringLiteral("Once \u00B7 ")));
    EXPECT_EQ(oneOff->findChild<QLabel*>(QStringLiteral("status")), nullptr);
    EXPECT_EQ(oneOff->findChild<QToolButton*>(QStringLiteral("runNow"))->toolTip(), QStringLiteral("Run now: start its task now, instead of at its time"));
    QWidget* late = row("r-late");
    EXPECT_EQ(late->findChild<QLabel*>(QStringLiteral("schedule"))->text(), QStringLiteral("Every week \u00B7 acme/web \u00B7 claude"));
    EXPECT_EQ(late->findChild<QPushButton*>(QStringLiteral("lastTask"))->text(), QStringLiteral("Last: t1"));
    EXPECT_EQ(late->findChild<QPushButton*>(QStringLiteral("lastTask"))->toolTip(), QString());
}

TEST_F(RecurringSheetTest, ButtonsSendTheirMessagesAndTheListFollowsTheFactory)
{
    auto socket = live(withRuns());
    click(row("r-paused")->findChild<QToolButton*>(QStringLiteral("pause")));
    auto pause = socket.waitFor(tarvo::fake::jsonType("recurring.pause"));
    ASSERT_TRUE(pause) << pause.error();
    EXPECT_EQ(livetest::json(pause->data), livetest::json(R"({"type":"recurring.pause","id":"r-paused","paused":false})"));
    click(row("r-early")->findChild<QToolButton*>(QStringLiteral("runNow")));
    auto now = socket.waitFor(tarvo::fake::jsonType("recurring.runNow"));
    ASSERT_TRUE(now);
    EXPECT_EQ(livetest::json(now->data), livetest::json(R"({"type":"recurring.runNow","id":"r-early"})"));
    EXPECT_EQ(shownIDs().size(), 4u) << "nothing changes before the factory reports back";

    Wire::Recurring resumed = run("r-paused", "Paused one", 1'772'000'000'000);
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientRecurringUpdated{resumed}), [&] { return !client().recurring().at("r-paused").paused; });
    settle();
    EXPECT_EQ_SOON(shownIDs().front(), "r-paused");
}

TEST_F(RecurringSheetTest, DeleteAsksFirstAndTheRowGoesWithTheFactory)
{
    auto socket = live(withRuns());
    click(row("r-early")->findChild<QToolButton*>(QStringLiteral("delete")));
    ASSERT_NE(sheet().deleteQuestion(), nullptr);
    EXPECT_EQ(shownIDs().size(), 4u);
    click(sheet().deleteQuestion()->findChild<QPushButton*>(QStringLiteral("recurring.deleteConfirm")));
    auto deleted = socket.waitFor(tarvo::fake::jsonType("recurring.delete"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(livetest::json(deleted->data), livetest::json(R"({"type":"recurring.delete","id":"r-early"})"));
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientRecurringDeleted{"r-early"}), [&] { return !client().recurring().contains("r-early"); });
    settle();
    EXPECT_EQ_SOON(shownIDs(), (std::vector<std::string>{"r-once", "r-late", "r-paused"}));
}

TEST_F(RecurringSheetTest, AddSendsANewRunWithALowerCaseID)
{
    auto socket = live(withRuns());
    click(find<QAbstractButton>(QStringLiteral("recurring.add")));
    RecurringEditor* editor = sheet().editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("recurringEditor.heading"), editor)->text(), QStringLiteral("New recurring task"));
    auto* save = find<QPushButton>(QStringLiteral("recurringEditor.save"), editor);
    EXPECT_EQ(save->text(), QStringLiteral("Add"));
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(find<QLineEdit>(QStringLiteral("recurringEditor.title"), editor), QStringLiteral("  Deps  "));
    find<QPlainTextEdit>(QStringLiteral("recurringEditor.brief"), editor)->setPlainText(QStringLiteral("Update what is outdated."));
    settle();
    EXPECT_SOON(save->isEnabled());
    auto* repeats = find<QComboBox>(QStringLiteral("recurringEditor.repeats"), editor);
    repeats->setCurrentIndex(0);
    emit repeats->activated(0);
    EXPECT_EQ(find<QLabel>(QStringLiteral("recurringEditor.heading"), editor)->text(), QStringLiteral("New scheduled task"));
    repeats->setCurrentIndex(1);
    emit repeats->activated(1);
    click(save);
    auto saved = socket.waitFor(tarvo::fake::jsonType("recurring.save"));
    ASSERT_TRUE(saved) << saved.error();
    const boost::json::object sent = livetest::json(saved->data).at("recurring").as_object();
    const std::string id(sent.at("id").as_string());
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(QString::fromStdString(id), QString::fromStdString(id).toLower());
    EXPECT_EQ(sent.at("title"), "Deps");
    EXPECT_EQ(sent.at("every"), 10080);
    EXPECT_FALSE(sent.contains("once"));
    EXPECT_FALSE(sent.contains("repo")) << "a run keeps the goal's default repository until one is picked";
    EXPECT_EQ(sheet().editor(), nullptr);
}

// The editor's Save answers Return while it shows; once it is gone, Return is Done's again.
TEST_F(RecurringSheetTest, ReturnClosesTheListAgainAfterTheEditor)
{
    auto socket = live(withRuns());
    click(find<QAbstractButton>(QStringLiteral("recurring.add")));
    ASSERT_NE(sheet().editor(), nullptr);
    click(find<QPushButton>(QStringLiteral("recurringEditor.cancel"), sheet().editor()));
    ASSERT_EQ(sheet().editor(), nullptr);
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("recurring.done"))->isDefault());
    QTest::keyClick(&sheet(), Qt::Key_Return);
    settle();
    EXPECT_SOON(!sheet().isVisible());
    EXPECT_EQ_SOON(sheet().result(), QDialog::Accepted);
}

// The first run is picked on the clocks of the run's zone, whatever the computer's own; a time
// those clocks skip moves on to the first that exists.
TEST_F(RecurringSheetTest, TheFirstRunIsPickedOnTheClocksOfTheRunsZone)
{
    Wire::ServerToClientSnapshot first = withRuns();
    Wire::Recurring newYork = run("r-ny", "Morning check", 1'772'700'000'000);
    newYork.timeZone = "America/New_York";
    newYork.firstAt = std::uint64_t(QDateTime::fromString(QStringLiteral("2026-03-03T14:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
    first.recurring->push_back(newYork);
    auto socket = live(first);
    sheet().openEditor(client().recurring().at("r-ny"));
    RecurringEditor* editor = sheet().editor();
    ASSERT_NE(editor, nullptr);
    auto* picker = find<QDateTimeEdit>(QStringLiteral("recurringEditor.when"), editor);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->dateTime(), QDateTime(QDate(2026, 3, 3), QTime(9, 0), Qt::UTC)) << "09:00 on New York's clocks";
    EXPECT_EQ(find<QLabel>(QStringLiteral("recurringEditor.whenNote"), editor)->text(),
              QStringLiteral("Later runs keep this time of day in America/New_York, across daylight saving."));
    picker->setDateTime(QDateTime(QDate(2026, 3, 8), QTime(2, 30), Qt::UTC));
    settle();
    click(find<QPushButton>(QStringLiteral("recurringEditor.save"), editor));
    auto saved = socket.waitFor(tarvo::fake::jsonType("recurring.save"));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(livetest::json(saved->data).at("recurring").at("firstAt"),
              QDateTime::fromString(QStringLiteral("2026-03-08T07:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
}

TEST_F(RecurringSheetTest, OfflineSaveKeepsTheEditorOpenWithWhatWasTyped)
{
    auto socket = live(withRuns());
    sheet().openEditor(client().recurring().at("r-early"));
    RecurringEditor* editor = sheet().editor();
    ASSERT_NE(editor, nullptr);
    auto* title = find<QLineEdit>(QStringLiteral("recurringEditor.title"), editor);
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Renamed check"));
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    click(find<QPushButton>(QStringLiteral("recurringEditor.save"), editor));
    EXPECT_EQ(sheet().editor(), editor);
    EXPECT_EQ(title->text(), QStringLiteral("Renamed check"));
}

TEST_F(RecurringSheetTest, DemoEditOpensTheFirstRunAndRenders)
{
    auto socket = live(withRuns());
    ASSERT_EQ_SOON(shownIDs().size(), 4u) << "the picture shows every run";
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        sheet().setPalette(Theme::palette(scheme));
        sheet().resize(560, 560);
        settle();
        EXPECT_TRUE(sheet().grab().toImage().save(renderPath(QStringLiteral("recurring-sheet-") + QLatin1String(schemeName(scheme)))));
    }
    delete m_sheet.data();
    RecurringSheet& editing = sheet(true);
    ASSERT_NE(editing.editor(), nullptr);
    EXPECT_EQ(editing.editor()->draft().item.id, "r-early");
    EXPECT_NE(find<QComboBox>(QStringLiteral("recurringEditor.repo"), editing.editor()), nullptr) << "the goal has two repositories";
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        editing.setPalette(Theme::palette(scheme));
        editing.resize(560, 640);
        settle();
        EXPECT_TRUE(editing.grab().toImage().save(renderPath(QStringLiteral("recurring-editor-") + QLatin1String(schemeName(scheme)))));
    }
}

// While the editor is open the factory changes the run: what was typed stays, the rest follows,
// the change is said, and Save sends the person's fields over the factory's others.
TEST_F(RecurringSheetTest, TheEditorFollowsTheFactoryAndKeepsWhatWasTyped)
{
    auto socket = live(withRuns());
    sheet().openEditor(client().recurring().at("r-early"));
    RecurringEditor* editor = sheet().editor();
    ASSERT_NE(editor, nullptr);
    auto* title = find<QLineEdit>(QStringLiteral("recurringEditor.title"), editor);
    auto* brief = find<QPlainTextEdit>(QStringLiteral("recurringEditor.brief"), editor);
    auto* note = find<QLabel>(QStringLiteral("recurringEditor.changedElsewhere"), editor);
    EXPECT_FALSE(note->isVisibleTo(editor));
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Mine"));
    title->setCursorPosition(2);

    Wire::Recurring theirs = client().recurring().at("r-early");
    theirs.brief = "Check and bump the dependencies";
    theirs.paused = true;
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientRecurringUpdated{theirs}), [&] { return client().recurring().at("r-early").paused; });
    settle();
    EXPECT_EQ_SOON(title->text(), QStringLiteral("Mine"));
    EXPECT_EQ_SOON(title->cursorPosition(), 2) << "the field typed in is left alone";
    EXPECT_EQ_SOON(brief->toPlainText(), QStringLiteral("Check and bump the dependencies")) << "an untouched field follows";
    EXPECT_SOON(!note->isVisibleTo(editor)) << "nothing typed was changed elsewhere";

    theirs.title = "Their title";
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientRecurringUpdated{theirs}), [&] { return client().recurring().at("r-early").title == "Their title"; });
    settle();
    EXPECT_EQ_SOON(title->text(), QStringLiteral("Mine"));
    EXPECT_SOON(note->isVisibleTo(editor));
    EXPECT_SOON(note->text().startsWith(QStringLiteral("Someone changed this run")));
    EXPECT_EQ_SOON(sheet().editor(), editor) << "the editor stays open over the list's change";

    click(find<QPushButton>(QStringLiteral("recurringEditor.save"), editor));
    auto saved = socket.waitFor(tarvo::fake::jsonType("recurring.save"));
    ASSERT_TRUE(saved) << saved.error();
    const boost::json::object sent = livetest::json(saved->data).at("recurring").as_object();
    EXPECT_EQ(sent.at("id"), "r-early");
    EXPECT_EQ(sent.at("title"), "Mine");
    EXPECT_EQ(sent.at("brief"), "Check and bump the dependencies");
    EXPECT_EQ(sent.at("paused"), true);
}

TEST_F(RecurringSheetTest, ARunDeletedElsewhereKeepsItsEditorAndSaysSo)
{
    auto socket = live(withRuns());
    sheet().openEditor(client().recurring().at("r-late"));
    RecurringEditor* editor = sheet().editor();
    ASSERT_NE(editor, nullptr);
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientRecurringDeleted{"r-late"}), [&] { return !client().recurring().contains("r-late"); });
    settle();
    EXPECT_EQ_SOON(sheet().editor(), editor);
    auto* note = find<QLabel>(QStringLiteral("recurringEditor.changedElsewhere"), editor);
    EXPECT_TRUE(note->isVisibleTo(editor));
    EXPECT_TRUE(note->text().contains(QStringLiteral("deleted")));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("recurringEditor.title"), editor)->text(), QStringLiteral("Later weekly"));
    EXPECT_EQ(shownIDs().size(), 3u);
}

// Without a factory the sheet lists the sample goal's runs, and its buttons change them as the
// factory would.
TEST_F(RecurringSheetTest, DemoModeShowsTheSampleRunsAndChangesThem)
{
    RecurringSheet& demo = sheet(false, "goal-auth");
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"sample-run-deps", "sample-run-review"}));
    EXPECT_NE(demo.findChild<QLabel*>(QStringLiteral("recurring.explainer"))->text().indexOf(QStringLiteral("Auth overhaul")), -1);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("recurring-sheet-demo"), [this] {
        auto made = std::make_unique<RecurringSheet>(state(), "goal-auth", false);
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        made->resize(560, 520);
        return made;
    }));

    click(row("sample-run-deps")->findChild<QToolButton*>(QStringLiteral("pause")));
    settle();
    EXPECT_EQ_SOON(shownIDs(), (std::vector<std::string>{"sample-run-review", "sample-run-deps"})) << "a paused run lists last";
    EXPECT_SOON(row("sample-run-deps")->findChild<QWidget*>(QStringLiteral("paused")) != nullptr);

    click(find<QAbstractButton>(QStringLiteral("recurring.add")));
    RecurringEditor* editor = demo.editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(find<QLineEdit>(QStringLiteral("recurringEditor.title"), editor), QStringLiteral("Session store upgrade check"));
    find<QPlainTextEdit>(QStringLiteral("recurringEditor.brief"), editor)->setPlainText(QStringLiteral("Check the session store client for updates."));
    settle();
    click(find<QPushButton>(QStringLiteral("recurringEditor.save"), editor));
    EXPECT_EQ(demo.editor(), nullptr);
    ASSERT_EQ(shownIDs().size(), 3u);
    const auto added = std::ranges::find(demo.shownRuns(), "Session store upgrade check", &Wire::Recurring::title);
    ASSERT_NE(added, demo.shownRuns().end());
    EXPECT_EQ(added->goal, "goal-auth");
    EXPECT_EQ(added->by, "ldorvan");

    const std::string addedID = added->id;
    click(row(addedID.c_str())->findChild<QToolButton*>(QStringLiteral("delete")));
    ASSERT_NE(demo.deleteQuestion(), nullptr);
    click(demo.deleteQuestion()->findChild<QPushButton*>(QStringLiteral("recurring.deleteConfirm")));
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"sample-run-review", "sample-run-deps"}));
}

TEST_F(RecurringSheetTest, AGoalWithoutRunsShowsTheEmptyState)
{
    auto socket = live();
    EXPECT_TRUE(find(QStringLiteral("recurring.empty"))->isVisibleTo(&sheet()));
    EXPECT_NE(find(QStringLiteral("recurring.add")), nullptr);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("recurring-sheet-empty"), [this] {
        auto made = std::make_unique<RecurringSheet>(state(), "g1", false);
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        made->resize(560, 360);
        return made;
    }));
}

} // namespace
} // namespace recurringsheettest
