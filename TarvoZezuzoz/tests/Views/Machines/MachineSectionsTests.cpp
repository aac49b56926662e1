// A machine card's meters, session list, session rows and new-session menu over live machines from
// the fake factory: what they show for odd readings, who may open which session and what a click
// does, the share popover, the message a new session sends, and renders of each in both schemes.

#include "MachineSessionsFixture.h"

#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/State/LiveSessionShown.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QMenu>

namespace machinesessionstest {
namespace {

class MachineSectionsTest : public MachineSessionsFixture {
protected:
    LiveSessionRow* row(const std::string& id) const
    {
        return part<LiveSessionRow>(QStringLiteral("liveSessionRow.") + QString::fromStdString(id));
    }

    static QString inRow(LiveSessionRow& row, const QString& name)
    {
        auto* label = row.findChild<QLabel*>(name);
        return label && label->isVisibleTo(&row) ? label->text() : QStringLiteral("(absent)");
    }

    // The age is set in digits of one width, so it keeps its place as it counts up.
    static QString ageIn(LiveSessionRow& row)
    {
        auto* age = row.findChild<EqualDigitsLabel*>(QStringLiteral("liveSessionRow.age"));
        return age && age->isVisibleTo(&row) ? age->text() : QStringLiteral("(no age of equal digits)");
    }

    static bool shownInRow(LiveSessionRow& row, const QString& name)
    {
        auto* widget = row.findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(&row);
    }

    // Several sessions, one in each state, on a machine the test's member owns.
    std::vector<Wire::LiveSession> sessionsInEachState() const
    {
        auto working = sessionOf("s-working", "claude", activityOf(Wire::AgentState::working, "Running the test suite"), "t1");
        working.session.startedAt = msAgo(42min);
        auto waiting = sessionOf("s-waiting", "codex", activityOf(Wire::AgentState::waiting), "t9");
        waiting.session.startedAt = msAgo(3h);
        auto done = sessionOf("s-done", "claude", activityOf(Wire::AgentState::done, std::nullopt, "Step 4 of 4"));
        done.session.startedAt = msAgo(2 * 24h);
        auto shell = sessionOf("s-shell", "shell");
        shell.session.cwd = "/srv/builds/nightly/very/long/path/to/the/checkout/of/the/product";
        shell.session.startedAt = msAgo(10s);
        shell.shares = std::vector<Wire::SessionShare>{{"mira", true, "tester", 0}};
        return {working, waiting, done, shell};
    }

    std::uint64_t msAgo(std::chrono::milliseconds age) const
    {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>((clock.wallNow() - age).time_since_epoch()).count());
    }
};

TEST_F(MachineSectionsTest, MetersShowUnknownAndClampedReadingsNeverGarbage)
{
    goLiveWith({machineOf("m1", "tester")});
    auto& meters = show<MachineMeters>(std::string("m1"));
    auto health = healthWith({});
    health.cpu = std::numeric_limits<double>::quiet_NaN();
    health.diskUsed = 600 * gib;
    health.diskTotal = 500 * gib;
    health.memTotal = 0;
    applyReport(machineOf("m1", "tester", {}, health));
    EXPECT_EQ(meters.meterCount(), 3);
    EXPECT_EQ(textOf(QStringLiteral("machineMeter.CPU.detail")), QStringLiteral("\u2014"));
    EXPECT_EQ(textOf(QStringLiteral("machineMeter.Memory.detail")), QStringLiteral("\u2014"));
    EXPECT_EQ(textOf(QStringLiteral("machineMeter.Disk.detail")), QStringLiteral("0.0 GiB free"));
    EXPECT_EQ(part<ThemedLabel>(QStringLiteral("machineMeter.Disk.detail"))->color(), Theme::State::cancelled);
    EXPECT_NE(part<ThemedLabel>(QStringLiteral("machineMeter.CPU.detail"))->color(), Theme::State::cancelled);
    render(QStringLiteral("MachineSessionsMetersOdd"));

    health = healthWith({}, Wire::Battery{19.9, true});
    report(machineOf("m1", "tester", {}, health));
    EXPECT_EQ_SOON(meters.meterCount(), 4);
    EXPECT_EQ(textOf(QStringLiteral("machineMeter.CPU.detail")), QStringLiteral("42%"));
    EXPECT_EQ(textOf(QStringLiteral("machineMeter.Memory.detail")), QStringLiteral("75%"));
    EXPECT_EQ(part(QStringLiteral("machineMeter.Memory"))->toolTip(), QStringLiteral("12.0 GiB of 16.0 GiB used"));
    EXPECT_EQ(textOf(QStringLiteral("machineMeter.Disk.detail")), QStringLiteral("90.0 GiB free"));
    EXPECT_EQ(textOf(QStringLiteral("machineMeter.Battery.detail")), QStringLiteral("19% \u26A1\uFE0E"));
    EXPECT_EQ(part<ThemedLabel>(QStringLiteral("machineMeter.Battery.detail"))->color(), Theme::State::cancelled);
    render(QStringLiteral("MachineSessionsMeters"));
    const int width = part(QStringLiteral("machineMeter.CPU"))->width();
    for (const QString& name : {QStringLiteral("Memory"), QStringLiteral("Disk"), QStringLiteral("Battery")})
        EXPECT_NEAR(part(QStringLiteral("machineMeter.") + name)->width(), width, 2) << name.toStdString();
}

TEST_F(MachineSectionsTest, MetersAndAgentsHideOfflineOrWithoutHealthAndForAnUnknownMachine)
{
    auto offline = machineOf("m1", "tester");
    offline.online = false;
    goLiveWith({offline, machineOf("m2", "tester", {}, std::nullopt)});
    for (const std::string id : {"m1", "m2", "gone"}) {
        auto& meters = show<MachineMeters>(id);
        EXPECT_TRUE(meters.isHidden()) << id;
        auto& agents = show<MachineAgents>(id);
        EXPECT_TRUE(agents.isHidden()) << id;
        auto& menu = show<MachineNewSessionMenu>(id);
        EXPECT_EQ(menu.isHidden(), id != "m2") << id << ": an online machine offers a shell without a health reading";
    }
    EXPECT_TRUE(show<MachineSessions>(std::string("gone")).isHidden());
    auto& meters = show<MachineMeters>(std::string("m1"));
    report(machineOf("m1", "tester"));
    EXPECT_SOON(!meters.isHidden());
}

TEST_F(MachineSectionsTest, EmptySessionListsSayWhetherTheMachineIsBack)
{
    auto offline = machineOf("m1", "tester");
    offline.online = false;
    goLiveWith({offline});
    auto& sessions = show<MachineSessions>(std::string("m1"));
    EXPECT_EQ(textOf(QStringLiteral("machineSessions.empty")), QStringLiteral("Sessions on this machine show up when it's back."));
    render(QStringLiteral("MachineSessionsEmptyOffline"));
    report(machineOf("m1", "tester"));
    EXPECT_EQ_SOON(textOf(QStringLiteral("machineSessions.empty")), QStringLiteral("No sessions running."));
    report(machineOf("m1", "tester", {sessionOf("b", "claude"), sessionOf("a", "shell")}));
    EXPECT_EQ_SOON(sessions.shownSessions(), (std::vector<std::string>{"b", "a"})) << "in the machine's order";
    EXPECT_FALSE(visible(QStringLiteral("machineSessions.emptyBox")));
}

TEST_F(MachineSectionsTest, RowsTellTaskAgentFolderAndState)
{
    std::vector<Wire::Task> tasks{livetest::task("t1", "g1", "  \n Fix the login page \t\n"), livetest::task("t2", "g1", " \n ")};
    auto blank = sessionOf("s-blank", "codex", activityOf(Wire::AgentState::working, std::nullopt, "Reading files"), "t2");
    blank.session.cwd = QDir::homePath().toStdString();
    auto titled = sessionOf("s-titled", "claude", activityOf(Wire::AgentState::waiting, "May I run the migration?"), "t1");
    auto plain = sessionOf("s-plain", "claude");
    auto shell = sessionOf("s-shell", "shell", activityOf(Wire::AgentState::working));
    goLiveWith({machineOf("m1", "tester", {titled, blank, plain, shell})}, memberAs("tester"), tasks);
    show<MachineSessions>(std::string("m1"));

    LiveSessionRow& first = *row("s-titled");
    EXPECT_EQ(inRow(first, QStringLiteral("liveSessionRow.title")), QStringLiteral("Fix the login page"));
    EXPECT_EQ(inRow(first, QStringLiteral("liveSessionRow.taskID")), QStringLiteral("t1"));
    EXPECT_EQ(inRow(first, QStringLiteral("liveSessionRow.detailAgent")), QStringLiteral("Claude Code"));
    EXPECT_EQ(inRow(first, QStringLiteral("liveSessionRow.detail")), QStringLiteral("May I run the migration?"));
    EXPECT_EQ(first.findChild<ThemedLabel*>(QStringLiteral("liveSessionRow.detail"))->color(), Theme::State::awaitingApproval);
    EXPECT_FALSE(shownInRow(first, QStringLiteral("liveSessionRow.folder")));
    EXPECT_EQ(first.toolTip(), QStringLiteral("~/src/site"));

    LiveSessionRow& second = *row("s-blank");
    EXPECT_EQ(inRow(second, QStringLiteral("liveSessionRow.title")), QStringLiteral("(absent)"));
    EXPECT_EQ(inRow(second, QStringLiteral("liveSessionRow.agentTitle")), QStringLiteral("Codex"));
    EXPECT_EQ(second.findChild<StartElidedText*>(QStringLiteral("liveSessionRow.folder"))->text(), QStringLiteral("~"));
    EXPECT_EQ(inRow(second, QStringLiteral("liveSessionRow.taskID")), QStringLiteral("t2"));
    EXPECT_EQ(inRow(second, QStringLiteral("liveSessionRow.detailAgent")), QStringLiteral("(absent)"));
    EXPECT_EQ(inRow(second, QStringLiteral("liveSessionRow.detail")), QStringLiteral("Reading files"));
    EXPECT_TRUE(second.findChild<SessionStatusDot*>(QStringLiteral("liveSessionRow.dot"))->hasHalo());

    LiveSessionRow& third = *row("s-plain");
    EXPECT_EQ(inRow(third, QStringLiteral("liveSessionRow.detail")), QStringLiteral("Ready"));
    EXPECT_FALSE(shownInRow(third, QStringLiteral("liveSessionRow.task")));
    const auto* dot = third.findChild<SessionStatusDot*>(QStringLiteral("liveSessionRow.dot"));
    EXPECT_EQ(dot->color(), Theme::State::drafting);
    EXPECT_FALSE(dot->hasHalo());
    EXPECT_EQ(third.toolTip(), QString()) << "no task found: no tooltip";
    EXPECT_EQ(inRow(*row("s-shell"), QStringLiteral("liveSessionRow.detail")), QStringLiteral("Interactive shell"));
}

TEST_F(MachineSectionsTest, ALongFolderLosesItsBeginning)
{
    auto live = sessionOf("s1", "shell");
    live.session.cwd = "/srv/builds/nightly/very/long/path/to/the/checkout/of/the/product-end";
    goLiveWith({machineOf("m1", "tester", {live})});
    show<MachineSessions>(std::string("m1"));
    m_host->resize(320, 200);
    settle();
    const QString shown = row("s1")->findChild<StartElidedText*>(QStringLiteral("liveSessionRow.folder"))->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\u2026"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("-end"))) << shown.toStdString();
    EXPECT_LT(shown.size(), 60);
}

TEST_F(MachineSectionsTest, WhoMayOpenWhichSessionAndWhatAClickDoes)
{
    auto mine = sessionOf("s-shared", "claude", activityOf(Wire::AgentState::working), "t1");
    mine.shares = std::vector<Wire::SessionShare>{{"tester", false, "mira", 0}};
    auto typing = sessionOf("s-typing", "claude");
    typing.shares = std::vector<Wire::SessionShare>{{"tester", true, "mira", 0}};
    auto closed = sessionOf("s-closed", "codex");
    goLiveWith({machineOf("m1", "mira", {mine, typing, closed})});
    show<MachineSessions>(std::string("m1"));

    EXPECT_TRUE(row("s-shared")->isOpenable());
    EXPECT_EQ(inRow(*row("s-shared"), QStringLiteral("liveSessionRow.sharedText")), QStringLiteral("Shared with you"));
    EXPECT_EQ(row("s-shared")->findChild<QWidget*>(QStringLiteral("liveSessionRow.shared"))->toolTip(), QStringLiteral("Shared by @mira"));
    EXPECT_EQ(inRow(*row("s-typing"), QStringLiteral("liveSessionRow.sharedText")), QStringLiteral("Shared with you \u00B7 can type"));
    EXPECT_FALSE(shownInRow(*row("s-shared"), QStringLiteral("liveSessionRow.share"))) << "only its owner or an admin shares it";

    LiveSessionRow& locked = *row("s-closed");
    EXPECT_FALSE(locked.isOpenable());
    EXPECT_EQ(locked.toolTip(), QStringLiteral("Only mira or an admin can open it; ask mira to share it with you."));
    EXPECT_EQ(locked.findChild<SymbolView*>(QStringLiteral("liveSessionRow.end"))->symbol().name, "lock");
    QTest::mouseMove(&locked, locked.rect().center());
    QTest::mouseClick(&locked, Qt::LeftButton, {}, locked.rect().center());
    settle();
    EXPECT_SOON(!state().navigation().liveSessionShown()) << "a session that cannot be opened ignores clicks";

    LiveSessionRow& shared = *row("s-shared");
    auto* chip = shared.findChild<QWidget*>(QStringLiteral("liveSessionRow.task"));
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    settle();
    EXPECT_SOON(!state().navigation().liveSessionShown()) << "the task chip keeps its clicks";
    EXPECT_EQ_SOON(shared.findChild<SymbolView*>(QStringLiteral("liveSessionRow.end"))->symbol().name, "chevron.right");
    QTest::mouseClick(&shared, Qt::LeftButton, {}, QPoint(shared.width() / 2, shared.height() / 2));
    settle();
    ASSERT_SOON(state().navigation().liveSessionShown());
    EXPECT_EQ_SOON(*state().navigation().liveSessionShown(), (LiveSessionShown{"m1", "s-shared"}));
}

TEST_F(MachineSectionsTest, AnAdminOpensEverySessionAndSharesIt)
{
    goLiveWith({machineOf("m1", "mira", {sessionOf("s1", "claude")})}, memberAs("boss", "admin"));
    show<MachineSessions>(std::string("m1"));
    LiveSessionRow& only = *row("s1");
    EXPECT_TRUE(only.isOpenable());
    EXPECT_FALSE(shownInRow(only, QStringLiteral("liveSessionRow.shared")));
    ASSERT_TRUE(shownInRow(only, QStringLiteral("liveSessionRow.share")));
    auto* share = only.findChild<QAbstractButton*>(QStringLiteral("liveSessionRow.share"));
    HeadlessAnchor::setRecording(true);
    QTest::mouseClick(share, Qt::LeftButton);
    settle();
    ASSERT_SOON(only.sharePopover());
    EXPECT_EQ_SOON(only.sharePopover()->live().session.id, "s1");
    EXPECT_EQ_SOON(HeadlessAnchor::current(), HeadlessAnchor::inWindow(*share, share->rect())) << "a headless picture draws it under the button";
    EXPECT_SOON(!state().navigation().liveSessionShown()) << "sharing does not open the session";
    only.sharePopover()->close();
    settle();
    EXPECT_EQ_SOON(HeadlessAnchor::current(), std::nullopt);
    HeadlessAnchor::setRecording(false);
    only.open();
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{"m1", "s1"}));
}

TEST_F(MachineSectionsTest, RowsFollowTheMachinesReports)
{
    goLiveWith({machineOf("m1", "tester", {sessionOf("s1", "claude", activityOf(Wire::AgentState::working, "Thinking"))})});
    show<MachineSessions>(std::string("m1"));
    LiveSessionRow* first = row("s1");
    report(machineOf("m1", "tester", {sessionOf("s1", "claude", activityOf(Wire::AgentState::done))}));
    EXPECT_EQ(row("s1"), first) << "a row stays while its session does";
    EXPECT_EQ(inRow(*first, QStringLiteral("liveSessionRow.detail")), QStringLiteral("Finished its turn"));
    report(machineOf("m1", "tester"));
    EXPECT_SOON(!row("s1"));
    EXPECT_EQ(textOf(QStringLiteral("machineSessions.empty")), QStringLiteral("No sessions running."));
}

TEST_F(MachineSectionsTest, TheAgeMovesOnWithoutNewReports)
{
    auto live = sessionOf("s1", "claude");
    live.session.startedAt = msAgo(0ms);
    goLiveWith({machineOf("m1", "tester", {live})});
    show<MachineSessions>(std::string("m1"));
    EXPECT_EQ(ageIn(*row("s1")), QStringLiteral("now"));
    LiveSessionRow* const shown = row("s1");
    clock.setWall(clock.wallNow() + 2min);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ_SOON(ageIn(*row("s1")), QStringLiteral("2m"));
    EXPECT_EQ(row("s1"), shown);
}

TEST_F(MachineSectionsTest, TheNewSessionMenuOffersTheShellAndEachAgentAndSendsOneOpen)
{
    goLiveWith({machineOf("m1", "tester")});
    auto& menu = show<MachineNewSessionMenu>(std::string("m1"));
    EXPECT_FALSE(menu.isHidden());
    EXPECT_EQ(menu.offeredAgents(), (std::vector<std::string>{"shell", "claude", "codex"}));
    EXPECT_EQ(part(QStringLiteral("machineNewSession.button"))->toolTip(), QStringLiteral("Start a session on studio"));
    QString requested;
    QObject::connect(&menu, &MachineNewSessionMenu::sessionRequested, [&](const QString& agent) { requested = agent; });
    QTimer::singleShot(0, [] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(open);
        QStringList titles;
        for (auto* action : open->actions())
            titles << action->text();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Shell"), QStringLiteral("Claude Code"), QStringLiteral("Codex")}));
        open->actions()[2]->trigger();
        open->close();
    });
    click(QStringLiteral("machineNewSession.button"));
    ASSERT_TRUE(waitForFrames("session.open", 1));
    EXPECT_EQ(framesOf("session.open")[0],
              livetest::json(R"({"type":"session.open","machine":"m1","agent":"codex","cwd":"~","cols":120,"rows":36})"));
    EXPECT_EQ(requested, QStringLiteral("codex"));
    render(QStringLiteral("MachineSessionsNewSession"), 160);
}

TEST_F(MachineSectionsTest, NobodyButTheOwnerStartsSessions)
{
    goLiveWith({machineOf("m1", "mira")}, memberAs("boss", "admin"));
    EXPECT_TRUE(show<MachineNewSessionMenu>(std::string("m1")).isHidden());
}

TEST_F(MachineSectionsTest, RendersOfACardsSectionsInEachState)
{
    auto health = healthWith({{"claude", "1.0.3", true}, {"codex", "0.4.1", false}, {"gemini", std::nullopt, false}},
                             Wire::Battery{76, true});
    health.cpu = 91;
    goLiveWith({machineOf("m1", "tester", sessionsInEachState(), health)});
    client().machines().signIn("m1", "codex");
    m_host = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(m_host.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(new MachineMeters(state(), "m1", m_host.get()));
    column->addWidget(new MachineAgents(state(), "m1", m_host.get()));
    column->addWidget(new MachineSessions(state(), "m1", m_host.get()));
    m_host->resize(560, 10);
    m_host->show();
    settle();
    ASSERT_EQ_SOON(part<MachineSessions>(QStringLiteral("machineSessions"))->shownSessions().size(), 4u);
    render(QStringLiteral("MachineSessionsCard"), 560);
    auto status = loginOf("codex", Wire::AgentLoginState::waiting);
    status.url = "https://auth.openai.com/device";
    status.code = "K7QP-M2XD";
    status.expiresAt = msAgo(-15min);
    reportSignIn("m1", status);
    render(QStringLiteral("MachineSessionsCardSigningIn"), 560);
    EXPECT_EQ(part<MachineSessions>(QStringLiteral("machineSessions"))->shownSessions().size(), 4u);
}

TEST_F(MachineSectionsTest, RendersOfSessionsSeenByAnotherMember)
{
    auto sessions = sessionsInEachState();
    sessions[1].shares = std::vector<Wire::SessionShare>{{"tester", false, "mira", 0}};
    goLiveWith({machineOf("m1", "mira", sessions)});
    show<MachineSessions>(std::string("m1"));
    render(QStringLiteral("MachineSessionsAsTeammate"), 560);
    EXPECT_FALSE(row("s-working")->isOpenable());
    EXPECT_TRUE(row("s-waiting")->isOpenable());
}

} // namespace
} // namespace machinesessionstest
