// The window's modal pieces, each following one value of the app state: the feedback sheet, the
// check-log and machine sheets, the archive confirmation and the restart-the-line alert; and the
// signed-in plan usage of the status bar.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Machines/MachineSetupSheet.h>
#include <TarvoZezuzoz/Views/Shared/KeyboardShortcutsSheet.h>
#include <TarvoZezuzoz/Views/Shell/FeedbackSheet.h>
#include <TarvoZezuzoz/Views/Shell/OnboardingView.h>
#include <TarvoZezuzoz/Views/Shell/WindowSheets.h>
#include <TarvoZezuzoz/Views/Shell/ZezuzozStatusBar.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QMessageBox>
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

using namespace shelltest;

class SheetsTest : public ShellFixture {
protected:
    WindowSheets& sheets() { return window().sheets(); }

    void click(QWidget* parent, const QString& name)
    {
        auto* button = parent->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    std::vector<std::string> sentTypes(const livetest::FakeSocket& socket)
    {
        std::vector<std::string> types;
        for (const auto& frame : sent(socket))
            if (const auto* object = frame.if_object(); object && object->contains("type"))
                types.push_back(std::string(object->at("type").as_string()));
        return types;
    }
};

class DemoSheetsTest : public SheetsTest {
protected:
    DemoSheetsTest() { launch({"app", "-mock", "YES"}); }
};

TEST(KeyboardShortcuts, TheListNamesThePaletteSwitchingSteppingThenEveryCommandWithAKey)
{
    const auto native = [](QKeyCombination keys) { return QKeySequence(keys).toString(QKeySequence::NativeText); };
    const std::vector<QString> descriptions{"Command palette",   "Switch to factory 1–9", "Previous / next task",
                                            "New task",          "New goal…",             "Toggle sidebar",
                                            "Toggle task panel", "Settings…",             "Check for updates…"};
    const std::vector<KeyboardShortcuts::Row> rows = KeyboardShortcuts::rows();
    ASSERT_EQ(rows.size(), descriptions.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].description, descriptions[index]) << index;
        EXPECT_FALSE(rows[index].keys.isEmpty()) << rows[index].description.toStdString();
    }
    EXPECT_EQ(rows[0].keys, native(Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(rows[1].keys, native(Qt::CTRL | Qt::Key_1) + QStringLiteral("–") + native(Qt::CTRL | Qt::Key_9));
    EXPECT_EQ(rows[3].keys, native(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(rows[7].keys, native(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(KeyboardShortcuts::of(PaletteAction::keyboardShortcuts).isEmpty());
}

TEST_F(DemoSheetsTest, TheShortcutsSheetListsEveryRowAndMatchesTheMenus)
{
    window();
    state().palette().setShowsKeyboardShortcuts(true);
    QDialog* sheet = sheets().shortcuts();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("shortcuts.title"))->text(), QStringLiteral("Keyboard shortcuts"));
    const auto rows = KeyboardShortcuts::rows();
    auto* column = qobject_cast<QVBoxLayout*>(sheet->layout());
    ASSERT_NE(column, nullptr);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto* row = sheet->findChild<QWidget*>(QStringLiteral("shortcuts.row%1").arg(index));
        ASSERT_NE(row, nullptr) << index;
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("shortcuts.description"))->text(), rows[index].description);
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("shortcuts.keys"))->text(), rows[index].keys);
        const int at = column->indexOf(row);
        ASSERT_GE(at, 0);
        ASSERT_LT(at + 1, column->count());
        EXPECT_NE(qobject_cast<Hairline*>(column->itemAt(at + 1)->widget()), nullptr) << "no hairline under row " << index;
    }
    const auto menuKeys = [&](const char* name) { return window().findChild<QAction*>(QString::fromLatin1(name))->shortcut(); };
    EXPECT_EQ(menuKeys("menu.newTask"), KeyboardShortcuts::of(PaletteAction::newTask));
    EXPECT_EQ(menuKeys("menu.settings"), KeyboardShortcuts::of(PaletteAction::settings));
    EXPECT_EQ(menuKeys("menu.taskPanel"), KeyboardShortcuts::of(PaletteAction::toggleTaskPanel));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QString name = QStringLiteral("sheet-keyboard-shortcuts-");
        name += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(drawInScheme(*sheet, scheme).save(renderPath(name)));
    }

    QTest::keyClick(sheet, Qt::Key_Return);
    settle();
    EXPECT_SOON(!state().palette().showsKeyboardShortcuts()) << "Return presses Done and clears the flag";
    EXPECT_EQ_SOON(sheets().shortcuts(), nullptr);
}

TEST_F(DemoSheetsTest, ThePalettesShortcutsActionOpensTheSheet)
{
    window();
    state().palette().perform(PaletteItem::action(PaletteAction::keyboardShortcuts));
    ASSERT_NE(sheets().shortcuts(), nullptr);
    state().palette().setShowsKeyboardShortcuts(false);
    EXPECT_EQ(sheets().shortcuts(), nullptr) << "cleared from outside, the sheet goes";
}

struct FeedbackRow {
    const char* name;
    bool canSend;
    bool answer;
    bool closes;
};

TEST_F(DemoSheetsTest, FeedbackGoesOutOnlyWhenReportsRunAndIsKeptWhenItFails)
{
    const FeedbackRow rows[] = {{"reports off", false, true, false}, {"sender refuses", true, false, false}, {"sent", true, true, true}};
    for (const FeedbackRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<FeedbackSheet::Draft> sent;
        std::vector<bool> pictures;
        sheets().feedbackHooks = [&] {
            FeedbackSheet::Hooks hooks;
            hooks.canSend = row.canSend;
            hooks.lastScreen = QStringLiteral("goal.board");
            hooks.screenshot = [] { return std::optional<QByteArray>(QByteArray("png")); };
            hooks.send = [&](const FeedbackSheet::Draft& draft, const std::optional<QByteArray>& picture) {
                sent.push_back(draft);
                pictures.push_back(picture.has_value());
                return row.answer;
            };
            return hooks;
        };
        state().sheets().setShowsFeedback(true);
        QDialog* sheet = sheets().feedback();
        ASSERT_NE(sheet, nullptr);
        auto* send = sheet->findChild<QAbstractButton*>(QStringLiteral("feedback.send"));
        EXPECT_FALSE(send->isEnabled()) << "nothing written yet";
        click(sheet, QStringLiteral("feedback.idea"));
        sheet->findChild<QPlainTextEdit*>(QStringLiteral("feedback.message"))->setPlainText(QStringLiteral("\n  Group tasks by effort  \n"));
        sheet->findChild<QLineEdit*>(QStringLiteral("feedback.email"))->setText(QStringLiteral("ana@example.com"));
        sheet->findChild<QCheckBox*>(QStringLiteral("feedback.screenshot"))->setChecked(false);
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("feedback.screen"))->text(), QStringLiteral("Screen: goal.board"));
        EXPECT_EQ(send->isEnabled(), row.canSend);
        if (row.canSend)
            click(sheet, QStringLiteral("feedback.send"));
        if (!row.closes) {
            ASSERT_EQ(sheets().feedback(), sheet) << "the sheet stays with the note as written";
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(sheet->findChild<QPlainTextEdit*>(QStringLiteral("feedback.message"))->toPlainText(),
                      QStringLiteral("\n  Group tasks by effort  \n"));
            EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("feedback.problem"))->text().isEmpty());
            EXPECT_EQ(sent.size(), row.canSend ? 1u : 0u);
            sheet->reject();
            settle();
            EXPECT_SOON(!state().sheets().showsFeedback());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].kind, FeedbackSheet::Kind::idea);
        EXPECT_EQ(sent[0].email, QStringLiteral("ana@example.com"));
        EXPECT_FALSE(pictures[0]) << "the picture stays home when unticked";
        EXPECT_FALSE(state().sheets().showsFeedback());
        EXPECT_EQ(sheets().feedback(), nullptr);
        ASSERT_TRUE(state().toast().has_value());
    }
}

TEST_F(DemoSheetsTest, KeyedSheetsFollowTheirItem)
{
    window();
    state().sheets().setCheckLogShown(CheckLogRequest{"ATL-147", "lint"});
    QDialog* lint = sheets().checkLog();
    ASSERT_NE(lint, nullptr);
    EXPECT_EQ(lint->objectName(), QStringLiteral("CheckLogSheet"));
    EXPECT_EQ(lint->windowTitle(), QStringLiteral("lint"));
    EXPECT_TRUE(drawInScheme(*lint, Scheme::light).save(renderPath(QStringLiteral("sheet-check-log-light"))));
    state().sheets().setCheckLogShown(CheckLogRequest{"ATL-147", "lint"});
    EXPECT_EQ(sheets().checkLog(), lint) << "the same check keeps its sheet";
    state().sheets().setCheckLogShown(CheckLogRequest{"ATL-147", "unit tests"});
    ASSERT_NE(sheets().checkLog(), nullptr);
    EXPECT_EQ(sheets().checkLog()->windowTitle(), QStringLiteral("unit tests"));
    sheets().checkLog()->reject();
    EXPECT_FALSE(state().sheets().checkLogShown().has_value()) << "closing the sheet clears its value";

    struct Row {
        MachineSheet sheet;
        // The sheet's title and the machine it starts from.
        const char* title;
        const char* name;
        const char* model;
    };
    const Row rows[] = {{MachineSheet::makeNew(), "Set up this computer", "mbp-16", "· MacBook Pro 16″ · M4 Max · 48 GB"},
                        {MachineSheet::edit("mbp-14"), "Edit mbp-14", "mbp-14", "· MacBook Pro 14″"},
                        {MachineSheet::edit("mac-gone"), "Edit mbp-16", "mbp-16", "· MacBook Pro 16″ · M4 Max · 48 GB"}};
    for (const Row& row : rows) {
        state().sheets().setMachineSheet(row.sheet);
        auto* setup = qobject_cast<MachineSetupSheet*>(sheets().machineSetup());
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->sheet(), row.sheet);
        EXPECT_EQ(setup->windowTitle(), QString::fromUtf8(row.title));
        EXPECT_EQ(setup->windowModality(), Qt::WindowModal);
        EXPECT_EQ(setup->findChild<QLabel*>(QStringLiteral("setup.title"))->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(setup->findChild<QLineEdit*>(QStringLiteral("setup.name"))->text(), QString::fromUtf8(row.name));
        EXPECT_EQ(setup->findChild<QLabel*>(QStringLiteral("setup.model"))->text(), QString::fromUtf8(row.model));
    }
    QDialog* edit = sheets().machineSetup();
    state().sheets().setMachineSheet(std::nullopt);
    EXPECT_EQ(sheets().machineSetup(), nullptr) << "cleared from outside, the sheet goes";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }, 20000));
}

TEST_F(DemoSheetsTest, TheMachineSheetClosesBySavingOrCancellingAndClearsItsValue)
{
    window();
    state().demo().setQueue({});
    state().sheets().setMachineSheet(MachineSheet::edit("mbp-14"));
    auto* setup = qobject_cast<MachineSetupSheet*>(sheets().machineSetup());
    ASSERT_NE(setup, nullptr);
    click(setup, QStringLiteral("setup.lend.switch"));
    const Machine copy = setup->machine();
    click(setup, QStringLiteral("setup.save"));
    EXPECT_FALSE(state().sheets().machineSheet().has_value()) << "saving closes the sheet";
    EXPECT_EQ(sheets().machineSetup(), nullptr);
    ASSERT_NE(state().demo().machine("mbp-14"), nullptr);
    EXPECT_EQ(*state().demo().machine("mbp-14"), copy);

    const std::vector<Machine> saved = state().demo().machines();
    state().sheets().setMachineSheet(MachineSheet::makeNew());
    setup = qobject_cast<MachineSetupSheet*>(sheets().machineSetup());
    ASSERT_NE(setup, nullptr);
    click(setup, QStringLiteral("setup.sessions.plus"));
    click(setup, QStringLiteral("setup.cancel"));
    EXPECT_FALSE(state().sheets().machineSheet().has_value()) << "cancelling closes the sheet";
    EXPECT_EQ(state().demo().machines(), saved);
}

TEST_F(DemoSheetsTest, TheSheetOfAMachineNamedNewIsNotTheNewMachinesSheet)
{
    window();
    Machine named = ZezuzozData::thisMac();
    named.id = "new";
    std::vector<Machine> machines = state().demo().machines();
    machines.push_back(named);
    state().demo().setMachines(std::move(machines));
    state().sheets().setMachineSheet(MachineSheet::makeNew());
    QDialog* fresh = sheets().machineSetup();
    ASSERT_NE(fresh, nullptr);
    state().sheets().setMachineSheet(MachineSheet::edit("new"));
    auto* edit = qobject_cast<MachineSetupSheet*>(sheets().machineSetup());
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(edit, fresh);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit new"));
}

TEST_F(DemoSheetsTest, DontArchiveLeavesTheGoalAsItWas)
{
    window();
    const std::string goal(Navigation::startGoal);
    state().goals().setArchiving(goal);
    auto* box = qobject_cast<QMessageBox*>(sheets().archive());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Archive Auth overhaul?")) << "the goal by its name, not its id";
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral(" finished. Ending cancels ")));
    // The button reads with its ampersand, not as a shortcut letter.
    EXPECT_EQ(box->findChild<QAbstractButton*>(QStringLiteral("archive.cleanup"))->text(), QStringLiteral("End Them && Clean Up"));
    EXPECT_TRUE(drawInScheme(*box, Scheme::dark).save(renderPath(QStringLiteral("sheet-archive-dark"))));
    click(box, QStringLiteral("archive.keep"));
    EXPECT_FALSE(state().goals().archiving().has_value());
    EXPECT_EQ(sheets().archive(), nullptr);
    EXPECT_EQ(state().navigation().destination(), Destination::goal(goal));
}

TEST_F(SheetsTest, ArchivingWithCleanUpTellsTheFactory)
{
    livetest::FakeSocket socket = live();
    window();
    state().goals().setArchiving("g1");
    ASSERT_NE(sheets().archive(), nullptr);
    click(sheets().archive(), QStringLiteral("archive.cleanup"));
    EXPECT_FALSE(state().goals().archiving().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto types = sentTypes(socket);
        return std::find(types.begin(), types.end(), "goal.archive") != types.end();
    }, 10000));
    for (const auto& frame : sent(socket))
        if (frame.as_object().at("type").as_string() == "goal.archive")
            EXPECT_EQ(frame.as_object().at("unfinished").as_string(), "cleanup");
}

TEST_F(SheetsTest, RestartingTheLineLiftsEveryHold)
{
    livetest::FakeSocket socket = live();
    Wire::ServerToClientMergeHoldsUpdated holds;
    holds.holds = {Wire::MergeHold{"acme/api", "flaky deploys", "ana", 0}, Wire::MergeHold{"acme/web", "release freeze", "bo", 0}};
    deliver(socket, Wire::ServerToClient(holds), [&] { return client().feed().mergeHolds().size() == 2; });
    window();
    state().sheets().setConfirmsRestartLine(true);
    auto* box = qobject_cast<QMessageBox*>(sheets().restartLine());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Restart the line?"));
    EXPECT_EQ(box->findChild<QAbstractButton*>(QStringLiteral("restartLine.lift"))->text(), QStringLiteral("Lift all 2 holds"));
    EXPECT_TRUE(drawInScheme(*box, Scheme::light).save(renderPath(QStringLiteral("sheet-restart-line-light"))));
    click(box, QStringLiteral("restartLine.lift"));
    EXPECT_FALSE(state().sheets().confirmsRestartLine());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto types = sentTypes(socket);
        return std::count(types.begin(), types.end(), "repos.releaseMerges") == 2;
    }, 10000));
}

TEST_F(SheetsTest, CancellingTheRestartSendsNothing)
{
    livetest::FakeSocket socket = live();
    window();
    state().sheets().setConfirmsRestartLine(true);
    ASSERT_NE(sheets().restartLine(), nullptr);
    click(sheets().restartLine(), QStringLiteral("restartLine.cancel"));
    EXPECT_FALSE(state().sheets().confirmsRestartLine());
    const auto types = sentTypes(socket);
    EXPECT_EQ(std::count(types.begin(), types.end(), "repos.releaseMerges"), 0);
}

// A sign-in another launch handed over is a question in the window: nothing reaches its address
// and the factory shown stays until the person says yes.
TEST_F(SheetsTest, AHandedOverSignInWaitsForThePersonsYes)
{
    QCursor::setPos(QPoint(-1000, -1000));
    livetest::FakeSocket socket = live();
    window();
    tarvo::fake::FakeFactory other;
    const std::string current(client().server()->buffer());
    const std::string address(ZezuzozAPI::serverURL(other.baseUrl())->buffer());

    EXPECT_FALSE(state().sheets().askHandedSignIn(other.baseUrl()));
    auto* box = qobject_cast<QMessageBox*>(sheets().handedSignIn());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Switch from " + current + " to " + address + "?");
    EXPECT_TRUE(box->informativeText().contains(QString::fromStdString(address)));
    EXPECT_TRUE(drawInScheme(*box, Scheme::light).save(renderPath(QStringLiteral("sheet-handed-sign-in-light"))));
    EXPECT_TRUE(drawInScheme(*box, Scheme::dark).save(renderPath(QStringLiteral("sheet-handed-sign-in-dark"))));
    EXPECT_EQ(state().sheets().askHandedSignIn(other.baseUrl()).value_or(""), "the window is already asking whether to sign in to " + address);

    click(box, QStringLiteral("handedSignIn.no"));
    EXPECT_EQ(sheets().handedSignIn(), nullptr);
    EXPECT_FALSE(state().sheets().handedSignIn());
    EXPECT_EQ(std::string(client().server()->buffer()), current);
    EXPECT_FALSE(state().sheets().showOnboarding());

    EXPECT_FALSE(state().sheets().askHandedSignIn(other.baseUrl()));
    ASSERT_NE(sheets().handedSignIn(), nullptr);
    // Long enough for a request the question let through to reach the loopback factory.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !other.requests().empty(); }, 500)) << "the address was reached before the person said yes";
    EXPECT_EQ(std::string(client().server()->buffer()), current);
    click(sheets().handedSignIn(), QStringLiteral("handedSignIn.yes"));
    EXPECT_EQ(sheets().handedSignIn(), nullptr);
    EXPECT_TRUE(state().sheets().showOnboarding());
    EXPECT_EQ(window().onboarding().flow().address().toStdString(), address);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !other.requests().empty(); }, 10000)) << "the sign-in did not go ahead";
    // The factory changes only once the new one approves the sign-in.
    EXPECT_EQ(std::string(client().server()->buffer()), current);
}

TEST_F(SheetsTest, AHandedOverSignInToNoFactoryIsNotAsked)
{
    livetest::FakeSocket socket = live();
    window();
    for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(state().sheets().askHandedSignIn(address));
        EXPECT_EQ(sheets().handedSignIn(), nullptr);
    }
}

Wire::Machine machineReporting(double sessionPercent, std::uint64_t observedAt)
{
    Wire::AgentUsage reading;
    reading.agent = "claude";
    reading.observedAt = observedAt;
    reading.source = "statusline";
    reading.windows = {Wire::UsageReading{"Current session", sessionPercent, 300, std::nullopt, std::nullopt}};
    reading.account = Wire::UsageAccountRef{std::string("A"), std::string("Personal")};
    Wire::Machine machine;
    machine.id = "m1";
    machine.name = "Studio";
    machine.owner = "tester";
    machine.usage = {reading};
    return machine;
}

TEST_F(SheetsTest, SignedInTheStatusBarShowsTheBusiestPlanAccount)
{
    const auto observed = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.machines = {machineReporting(92, observed)};
    livetest::FakeSocket socket = live(first);
    window({1400, 860});
    settle();
    EXPECT_SOON(shows(QStringLiteral("statusbar.word")));
    auto* usage = find<ChromeButton>(QStringLiteral("statusbar.usage"));
    ASSERT_NE(usage, nullptr);
    EXPECT_TRUE(usage->face().label.startsWith(QStringLiteral("92% session"))) << usage->face().label.toStdString();
    EXPECT_TRUE(usage->toolTip().endsWith(QStringLiteral(": the busiest of your plan accounts. Click for all of them.")));
    EXPECT_EQ(usage->face().textColor.in(Scheme::light), Theme::State::cancelled.in(Scheme::light)) << "90 % and more is the alarm";
    window().resize(1000, 800);
    settle();
    EXPECT_EQ_SOON(find<ChromeButton>(QStringLiteral("statusbar.usage"))->face().label, QStringLiteral("92%")) << "compact when narrow";
    QTest::mouseClick(find<ChromeButton>(QStringLiteral("statusbar.usage")), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(state().navigation().destination().kind(), Destination::Kind::usage);
}

TEST_F(SheetsTest, AStatusBarShortcutHeldDownOutlivesABurstOfUpdates)
{
    struct Row {
        const char* button;
        Destination::Kind goesTo;
    };
    const Row rows[] = {{"statusbar.usage", Destination::Kind::usage}, {"statusbar.connection", Destination::Kind::machines}};
    const auto observed = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.machines = {machineReporting(40, observed)};
    livetest::FakeSocket socket = live(first);
    window({1400, 860});
    ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return labelText(QStringLiteral("statusbar.word")) == QStringLiteral("Live"); }, 10000));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        state().setDestination(Destination(Destination::Kind::inbox));
        settle();
        QPointer<QAbstractButton> held = find<QAbstractButton>(QString::fromLatin1(row.button));
        ASSERT_NE(held, nullptr);
        QSignalSpy clicks(held.data(), &QAbstractButton::clicked);
        QTest::mousePress(held, Qt::LeftButton);
        // Every step refreshes the bar; none changes what the held button shows.
        for (int step = 0; step < 12; ++step) {
            window().resize(1400 + 10 * (step % 3), 860);
            settle();
        }
        ASSERT_TRUE(held) << "the held button was made again";
        EXPECT_TRUE(held->isDown());
        EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::inbox) << "a press alone goes nowhere";
        QTest::mouseRelease(held, Qt::LeftButton);
        settle();
        EXPECT_EQ(clicks.count(), 1);
        EXPECT_EQ_SOON(state().navigation().destination().kind(), row.goesTo);
    }
}

TEST_F(SheetsTest, WithoutPlanUsageTheStatusBarShowsOnlyTheConnection)
{
    livetest::FakeSocket socket = live();
    window({1400, 860});
    settle();
    EXPECT_SOON(shows(QStringLiteral("statusbar.word")));
    EXPECT_SOON(!shows(QStringLiteral("statusbar.usage")));
}

struct UsageColorRow {
    const char* name;
    double used;
    double elapsed;
    bool runsOut;
    ThemeColor color;
};

TEST(StatusBarUsage, ColourWarnsOfAnAccountRunningDry)
{
    const UsageColorRow rows[] = {
        {"at 90 %", 0.9, 0.95, false, Theme::State::cancelled},
        {"pace exactly one", 0.5, 0.5, true, Theme::textMuted},
        {"ahead of time and running out", 0.6, 0.4, true, Theme::State::awaitingApproval},
        {"ahead of time, lasting to the reset", 0.6, 0.4, false, Theme::textMuted},
        {"no time gone yet", 0.5, 0, true, Theme::textMuted},
    };
    for (const UsageColorRow& row : rows) {
        UsageWindow session;
        session.span = "5h";
        session.used = row.used;
        session.elapsed = row.elapsed;
        if (row.runsOut)
            session.runsOutAt = "16:40";
        EXPECT_EQ(ZezuzozStatusBar::usageColor(session).in(Scheme::light), row.color.in(Scheme::light)) << row.name;
    }
}

} // namespace
