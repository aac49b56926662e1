// The Session tab's live panel against the fake factory: which view the stored choice opens and
// what it holds, the header and footer texts, the terminal socket's states, the view choice shared
// with the live session screen, and the event-stream holds with both views open on one session.

#include "TaskSessionFixture.h"

#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>

namespace tasksessiontest {
namespace {

using TaskLivePanel = TaskSessionFixture;

TEST_F(TaskLivePanel, TheStoredChoiceOpensItsViewAndHoldsOnlyForTheChat)
{
    struct Case {
        std::optional<std::string> stored;
        bool chat;
    };
    const Case cases[] = {{std::nullopt, false}, {"native", true}, {"terminal", false}, {"Native", false}, {"chat", false}};
    goLiveWith();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.stored.value_or("(nothing)"));
        if (each.stored)
            appDefaults().setString(SessionViewModes::key, *each.stored);
        else
            appDefaults().removeObject(SessionViewModes::key);
        panel(std::nullopt);
        EXPECT_EQ(panel().chat() != nullptr, each.chat);
        EXPECT_EQ(panel().terminal() != nullptr, !each.chat);
        EXPECT_EQ(client().eventHolders(sessionUuid), each.chat ? 1 : 0);
        EXPECT_EQ(panel().holdsEvents(), each.chat);
        closePanel();
        EXPECT_EQ(client().eventHolders(sessionUuid), 0);
    }
}

TEST_F(TaskLivePanel, HeaderNamesTheWorkerItsAgentAndMachine)
{
    struct Case {
        const char* name;
        std::vector<Wire::Machine> machines;
        QString machineLine;
        std::optional<QString> activity;
    };
    Wire::Machine twin = studio();
    twin.name = "second studio";
    Wire::Machine quiet = studio("tester", {});
    Wire::LiveSession working = claudeSession();
    working.activity->state = Wire::AgentState::working;
    Wire::LiveSession unknownState = claudeSession();
    unknownState.activity->state = Wire::AgentState::other("compacting");
    const Case cases[] = {
        {"waiting", {studio()}, "Claude Code on studio", "Waiting for someone"},
        {"working", {studio("tester", {working})}, "Claude Code on studio", "Working"},
        {"unknown state", {studio("tester", {unknownState})}, "Claude Code on studio", "Busy"},
        {"first of two with one id", {studio(), twin}, "Claude Code on studio", "Waiting for someone"},
        {"session not listed", {quiet}, "Claude Code on studio", std::nullopt},
        {"machine not listed", {}, "Claude Code on m1", std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        goLiveWith(each.machines);
        panel();
        EXPECT_EQ(partText("taskLiveName"), "Builder");
        EXPECT_EQ(partText("taskLiveMachineLine"), each.machineLine);
        EXPECT_EQ(partShows("taskLiveActivity"), each.activity.has_value());
        if (each.activity)
            EXPECT_EQ(partText("taskLiveActivityText"), *each.activity);
        auto* icon = part<AgentIcon>("taskLiveAgentIcon");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->accessibleName(), "Claude Code");
        EXPECT_EQ(partText("taskLiveIdLine"), "task-b7 · builder");
        closePanel();
    }
}

TEST_F(TaskLivePanel, TheLiveLogShowsOnOneBoundedLine)
{
    const std::string longLog(400, 'x');
    goLiveWith({studio()}, workedTask(longLog));
    EXPECT_SOON(partShows("taskLiveLog"));
    auto* log = part<ThemedLabel>("taskLiveLog");
    EXPECT_LE(log->width(), TaskLiveTerminal::liveLogWidth);
    EXPECT_FALSE(log->wordWrap());
    EXPECT_EQ(log->toolTip().size(), 400);
    closePanel();
    goLiveWith();
    EXPECT_FALSE(partShows("taskLiveLog"));
}

TEST_F(TaskLivePanel, FooterFollowsTheTerminalSocketAcrossTheToggle)
{
    goLiveWith();
    panel();
    EXPECT_EQ(partText("taskLiveStatus"), "Attaching…");
    auto socket = factory.waitForConnection(tarvo::fake::Endpoint::Terminal, 5s);
    ASSERT_TRUE(socket) << socket.error();
    socket->sendBinary("$ ");
    ASSERT_TRUE(waitUntil([&] { return panel().link() == TerminalLink::State::live(); }));
    EXPECT_EQ(partText("taskLiveStatus"), "Attached · type to steer it directly");
    EXPECT_FALSE(partShows("taskLiveNotice"));
    panel().setMode(SessionViewMode::native);
    EXPECT_EQ(partText("taskLiveStatus"), "Attached · type to steer it directly");
}

// The runner stops while the terminal's socket stays open through the factory: the panel says the
// machine is offline, not that typing steers the agent, and takes the attached state back with it.
TEST_F(TaskLivePanel, AMachineTheFactoryReportsOfflineIsSaidSoWhileTheTerminalStaysAttached)
{
    goLiveWith();
    panel();
    auto socket = factory.waitForConnection(tarvo::fake::Endpoint::Terminal, 5s);
    ASSERT_TRUE(socket) << socket.error();
    socket->sendBinary("$ ");
    ASSERT_TRUE(waitUntil([&] { return panel().link() == TerminalLink::State::live(); }));
    Wire::Machine stopped = studio();
    stopped.online = false;
    goLiveWith({stopped});
    EXPECT_EQ_SOON(partText("taskLiveStatus"), "Machine offline");
    EXPECT_TRUE(partShows("taskLiveNotice"));
    EXPECT_EQ(partText("taskLiveNoticeText"), "studio is offline: nothing reaches the session until its runner is back.");
    EXPECT_EQ(partText("taskLiveActivityText"), "Offline") << "its last activity is not what it does now";
    EXPECT_FALSE(partShows("taskLiveNoticeRetry")) << "the socket is open: trying it again brings no runner back";
    EXPECT_EQ(panel().link(), TerminalLink::State::live());
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(panel(), scheme).save(renderPath(QStringLiteral("tasksession-panel-offline-") + QLatin1String(schemeName(scheme)))));
    goLiveWith();
    EXPECT_EQ_SOON(partText("taskLiveStatus"), "Attached · type to steer it directly");
    EXPECT_FALSE(partShows("taskLiveNotice"));
    EXPECT_EQ(partText("taskLiveActivityText"), "Waiting for someone");
}

// The footer's tag is its text on a plain ground of the accent: the two spaces of " tarvo " are all
// its padding and its corners are square, in either scheme.
TEST_F(TaskLivePanel, TheFooterTagIsItsTextOnAPlainAccentGround)
{
    goLiveWith();
    panel();
    auto* tag = part<QWidget>("taskLiveBadge");
    ASSERT_TRUE(tag);
    auto* text = tag->findChild<QLabel*>();
    ASSERT_TRUE(text) << "the tag is a text on a ground";
    EXPECT_EQ(text->text(), QStringLiteral(" tarvo "));
    EXPECT_LE(tag->width(), QFontMetrics(text->font()).horizontalAdvance(text->text()) + 2) << "no padding beyond the spaces";
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        const QImage drawn = drawInScheme(panel(), scheme);
        const QRect area(tag->mapTo(&panel(), QPoint(0, 0)), tag->size());
        const QRgb accent = Theme::accent.in(scheme).rgb();
        for (const QPoint corner : {area.topLeft(), area.bottomRight()})
            EXPECT_EQ(drawn.pixelColor(corner).rgb(), accent) << "square corners: " << corner.x() << "," << corner.y();
    }
}

TEST_F(TaskLivePanel, SignedOutShowsNotSignedInAndDetached)
{
    panel();
    ASSERT_TRUE(waitUntil([&] { return panel().link().kind() == TerminalLink::State::Kind::closed; }));
    EXPECT_TRUE(partShows("taskLiveNotice"));
    EXPECT_EQ(partText("taskLiveNoticeText"), "Not signed in.");
    EXPECT_EQ(partText("taskLiveStatus"), "Detached");
}

TEST_F(TaskLivePanel, ChatThenTerminalThenChatSendsOneEachWay)
{
    goLiveWith();
    panel(SessionViewMode::native);
    panel().setMode(SessionViewMode::terminal);
    panel().setMode(SessionViewMode::native);
    ASSERT_TRUE(waitUntil([&] { return framesOf("session.subscribeEvents").size() == 2; }));
    EXPECT_EQ(framesOf("session.unsubscribeEvents").size(), 1u);
    EXPECT_EQ(appDefaults().string(SessionViewModes::key), "native");
}

TEST_F(TaskLivePanel, TheChatsOwnSwitchShowsTheTerminal)
{
    Wire::Worker shellWorker = workerOn();
    shellWorker.agent = "shell";
    goLiveWith({studio()}, workedTask(std::nullopt, shellWorker));
    panel(SessionViewMode::native);
    auto* switchButton = panel().chat()->findChild<QAbstractButton*>("nativeSwitchToTerminal");
    ASSERT_TRUE(switchButton);
    QTest::mouseClick(switchButton, Qt::LeftButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel().mode(), SessionViewMode::terminal);
    EXPECT_TRUE(panel().terminal());
    EXPECT_EQ(client().eventHolders(sessionUuid), 0);
}

TEST_F(TaskLivePanel, OneChoiceSwitchesTheScreenToo)
{
    goLiveWith();
    screen(SessionViewMode::terminal);
    panel(std::nullopt);
    click(part<NativeTerminalToggle>("nativeTerminalToggle")->segment(SessionViewMode::native));
    EXPECT_EQ(panel().mode(), SessionViewMode::native);
    EXPECT_EQ(screen().mode(), SessionViewMode::native);
    EXPECT_TRUE(screen().chat());
    EXPECT_EQ(client().eventHolders(sessionUuid), 2);

    screen().setMode(SessionViewMode::terminal);
    EXPECT_EQ(panel().mode(), SessionViewMode::terminal);
    EXPECT_TRUE(panel().terminal());
    EXPECT_EQ(client().eventHolders(sessionUuid), 0);
}

TEST_F(TaskLivePanel, LeavingGivesBackOnlyItsOwnHold)
{
    goLiveWith();
    screen(SessionViewMode::native);
    panel(std::nullopt);
    EXPECT_EQ(client().eventHolders(sessionUuid), 2);
    closePanel();
    EXPECT_EQ(client().eventHolders(sessionUuid), 1);
    EXPECT_TRUE(framesOf("session.unsubscribeEvents").empty());

    client().subscribeEvents(machineId, sessionUuid);
    appDefaults().setString(SessionViewModes::key, "terminal");
    panel(std::nullopt);
    panel().hide();
    closePanel();
    EXPECT_EQ(client().eventHolders(sessionUuid), 2);
}

TEST_F(TaskLivePanel, AWorkerOnAnotherSessionStartsThePanelOver)
{
    const std::string second = "9d1e2f30-4a5b-4c6d-8e7f-8091a2b3c4d5";
    goLiveWith();
    panel(SessionViewMode::native);
    EXPECT_EQ(client().eventHolders(sessionUuid), 1);
    Wire::Worker moved = workerOn(machineId, second);
    moved.role = Wire::Role::reviewer;
    deliver(*m_socket, Wire::ServerToClientTaskUpdated{workedTask(std::nullopt, moved)}, [&] {
        const ZezuzozTask* task = state().taskSource().task(taskId);
        return task && task->worker && task->worker->session == second;
    });
    ASSERT_TRUE(waitUntil([&] { return panel().worker().session == second; }));
    EXPECT_EQ(client().eventHolders(sessionUuid), 0);
    EXPECT_EQ(client().eventHolders(second), 1);
    EXPECT_EQ(partText("taskLiveIdLine"), "task-b7 · reviewer");
    EXPECT_EQ(partText("taskLiveName").toStdString(), LiveAdapter::role("reviewer").name);
    closePanel();
    EXPECT_EQ(client().eventHolders(second), 0);
}

TEST_F(TaskLivePanel, AnUnknownTaskShowsNothingAndHoldsNothing)
{
    goLiveWith({studio()}, workedTask());
    deliver(*m_socket, Wire::ServerToClientTaskRemoved{taskId}, [&] { return state().taskSource().task(taskId) == nullptr; });
    panel(SessionViewMode::native);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(client().eventHolders(sessionUuid), 0);
    deliver(*m_socket, Wire::ServerToClientTaskUpdated{workedTask()}, [&] { return state().taskSource().task(taskId) != nullptr; });
    ASSERT_TRUE(waitUntil([&] { return panel().isVisible(); }));
    EXPECT_EQ(client().eventHolders(sessionUuid), 1);
    deliver(*m_socket, Wire::ServerToClientTaskRemoved{taskId}, [&] { return state().taskSource().task(taskId) == nullptr; });
    ASSERT_TRUE(waitUntil([&] { return !panel().isVisible(); }));
    EXPECT_EQ(client().eventHolders(sessionUuid), 0);
}

TEST_F(TaskLivePanel, Renders)
{
    goLiveWith({studio()}, workedTask("Running the migration tests"));
    for (const SessionViewMode mode : SessionViewModes::all) {
        panel(mode);
        const QString name = QStringLiteral("tasksession-panel-") + QString::fromUtf8(SessionViewModes::rawValue(mode));
        for (const Scheme scheme : {Scheme::light, Scheme::dark})
            EXPECT_TRUE(drawInScheme(panel(), scheme).save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        closePanel();
    }
}

} // namespace
} // namespace tasksessiontest
