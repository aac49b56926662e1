// The signed-in machines screen against the fake factory: the cards in the factory's order, the
// counts, the waiting queue and what its rows do, opening sessions from a card, from elsewhere, once
// a new one is reported and at start-up, adding a machine, and the too-new banner.

#include <TarvoZezuzoz/tests/Views/Machines/MachinesScreenFixture.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Models/Machines/MachinesScreenRules.h>
#include <TarvoZezuzoz/State/LiveSessionShown.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/OpenSession.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Machines/MachineRenameDialog.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QLineEdit>
#include <QPointer>

namespace machinesscreentest {
namespace {

class LiveMachinesViewTest : public MachinesScreenFixture {
protected:
    std::vector<QString> cardOrder()
    {
        std::vector<std::pair<QPoint, QString>> placed;
        for (LiveMachineCard* card : screen().findChildren<LiveMachineCard*>())
            placed.emplace_back(card->mapTo(&screen(), QPoint(0, 0)), QString::fromStdString(card->machineID()));
        std::ranges::sort(placed, [](const auto& a, const auto& b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
        });
        std::vector<QString> ids;
        for (const auto& [at, id] : placed)
            ids.push_back(id);
        return ids;
    }

    std::vector<QString> statTexts()
    {
        std::vector<std::pair<int, QString>> pills;
        for (QWidget* pill : all(QStringLiteral("machines.stat."))) {
            const QString value = pill->findChild<QLabel*>(QStringLiteral("stat.value"))->text();
            const QString label = pill->findChild<QLabel*>(QStringLiteral("stat.label"))->text();
            pills.emplace_back(pill->mapTo(&screen(), QPoint(0, 0)).x(), value + QLatin1Char(' ') + label);
        }
        std::ranges::sort(pills);
        std::vector<QString> texts;
        for (const auto& [x, text] : pills)
            texts.push_back(text);
        return texts;
    }
};

TEST_F(LiveMachinesViewTest, CardsFollowTheFactorysOrderInTwoColumnsWhenWide)
{
    goLiveWith(threeMachines());
    state().resizeWindow(1600);
    screen();
    EXPECT_EQ(cardOrder(), (std::vector<QString>{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")}));
    QWidget* first = card("m1");
    QWidget* second = card("m2");
    EXPECT_EQ(first->mapTo(&screen(), QPoint()).y(), second->mapTo(&screen(), QPoint()).y()) << "two cards share the first row";
    EXPECT_FALSE(screen().isNarrow());
    EXPECT_EQ(textOf(QStringLiteral("machines.subtitle")),
              QStringLiteral("The machines enrolled in acme. Sessions run in tmux on each machine and stream here; open one to watch or type into it."));
}

TEST_F(LiveMachinesViewTest, ManyMachinesScrollAndNoCardIsSqueezed)
{
    std::vector<Wire::Machine> many;
    for (int index = 1; index <= 40; ++index)
        many.push_back(liveMachine("m" + std::to_string(index), "box-" + std::to_string(index), "mira", true));
    goLiveWith(many);
    state().resizeWindow(1000);
    screen();
    settle();
    auto* scroll = find<QScrollArea>(QStringLiteral("machines.scroll"));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_LT(screen().findChildren<LiveMachineCard*>().size(), qsizetype(many.size())) << "cards far below the view are not made yet";
    // Scrolling down brings the rest, a row at a time as they near the view.
    ASSERT_TRUE(waitUntil([&] {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle();
        return screen().findChildren<LiveMachineCard*>().size() == qsizetype(many.size());
    }));
    // The row made last is placed on the layout's next turn, which a loaded machine may not have reached.
    const auto squeezed = [&] {
        std::vector<std::string> ids;
        for (const Wire::Machine& machine : many)
            if (LiveMachineCard* placed = card(machine.id); !placed || placed->height() < placed->sizeHint().height())
                ids.push_back(machine.id);
        return ids;
    };
    EXPECT_TRUE(waitUntil([&] { settle(); return squeezed().empty(); })) << "squeezed or missing: " << testing::PrintToString(squeezed());
}

TEST_F(LiveMachinesViewTest, MachinesComingGoingAndChangingKeepTheOpenDialogAndItsText)
{
    goLiveWith(threeMachines());
    state().resizeWindow(1600);
    LiveMachineCard* studio = card("m1");
    ASSERT_TRUE(studio);
    studio->startRename();
    QPointer<MachineRenameDialog> rename = studio->renameDialog();
    ASSERT_TRUE(rename);
    rename->field().setText(QStringLiteral("studio-renamed"));
    // A burst from the factory: one machine comes, one goes, another changes, the window narrows.
    updateMachine(liveMachine("m4", "render-node", "mira", true));
    removeMachine("m3");
    Wire::Machine busier = threeMachines()[1];
    busier.sessions.push_back(liveSession("s9"));
    updateMachine(busier);
    state().resizeWindow(700);
    settle();
    EXPECT_EQ_SOON(card("m1"), studio) << "the card of a machine that stayed is the same card";
    ASSERT_SOON(rename) << "the rename dialog is still there";
    EXPECT_SOON(rename->isVisible());
    EXPECT_EQ_SOON(rename->field().text(), QStringLiteral("studio-renamed"));
    EXPECT_EQ_SOON(cardOrder(), (std::vector<QString>{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m4")}));
}

TEST_F(LiveMachinesViewTest, NarrowWindowStacksTheCards)
{
    goLiveWith(threeMachines());
    state().resizeWindow(1000);
    screen();
    EXPECT_TRUE(screen().isNarrow());
    QWidget* first = card("m1");
    QWidget* second = card("m2");
    EXPECT_LT(first->mapTo(&screen(), QPoint()).y(), second->mapTo(&screen(), QPoint()).y());
    EXPECT_EQ(first->mapTo(&screen(), QPoint()).x(), second->mapTo(&screen(), QPoint()).x());
}

TEST_F(LiveMachinesViewTest, CountsFollowTheMachinesAndTheEnds)
{
    goLiveWith(threeMachines());
    screen();
    EXPECT_EQ(statTexts(), (std::vector<QString>{QStringLiteral("2/3 online"), QStringLiteral("3 sessions"), QStringLiteral("1 waiting on someone")}));
    endSession("m1", ended("e1", Wire::EndCause::exited));
    EXPECT_EQ(statTexts().size(), 3u) << "an exit is expected";
    endSession("m1", ended("e2", Wire::EndCause::outOfMemory));
    EXPECT_EQ_SOON(statTexts().back(), QStringLiteral("1 ended unexpectedly"));
    Wire::Machine quiet = threeMachines()[0];
    quiet.sessions = {liveSession("s1")};
    updateMachine(quiet);
    EXPECT_EQ_SOON(statTexts()[1], QStringLiteral("2 sessions"));
    EXPECT_TRUE(shows(QStringLiteral("recentEnds")));
}

TEST_F(LiveMachinesViewTest, NoMachineShowsOnlyTheEmptyState)
{
    goLiveWith({}, {queuedTask("T-1", "Queued", "Waiting for a free slot", 1)});
    screen();
    EXPECT_TRUE(shows(QStringLiteral("machines.empty")));
    const auto* symbol = screen().findChild<SymbolView*>(QStringLiteral("machines.empty.symbol"));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->symbol().name, "desktopcomputer.and.arrow.down");
    EXPECT_FALSE(shows(QStringLiteral("machines.stats")));
    EXPECT_FALSE(shows(QStringLiteral("machines.queue")));
    EXPECT_FALSE(shows(QStringLiteral("tooNewBanner")));
    EXPECT_TRUE(shows(QStringLiteral("machines.header")));
}

TEST_F(LiveMachinesViewTest, QueueListsWaitingTasksAndRunNowForcesTheStart)
{
    goLiveWith(threeMachines(), {queuedTask("T-2", "Second", "Waiting for a free slot", 20), queuedTask("T-1", "First", "Waiting for a Free slot", 10),
                                 queuedTask("T-3", "Backlogged", "Waiting for a free slot", 30, Wire::TaskState::backlog)});
    screen();
    ASSERT_TRUE(shows(QStringLiteral("machines.queue")));
    const auto rows = all(QStringLiteral("machines.queued."));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_LT(find(QStringLiteral("machines.queued.T-1"))->y(), find(QStringLiteral("machines.queued.T-2"))->y());
    EXPECT_LT(find(QStringLiteral("machines.queued.T-2"))->y(), find(QStringLiteral("machines.queued.T-3"))->y());
    auto runNow = [&](const char* id) { return find(QStringLiteral("machines.queued.%1").arg(QLatin1String(id)))->findChild<QAbstractButton*>(QStringLiteral("queued.runNow")); };
    EXPECT_FALSE(runNow("T-1")) << "a capital F is another text";
    EXPECT_FALSE(runNow("T-3")) << "a backlog task never";
    ASSERT_TRUE(runNow("T-2"));
    EXPECT_EQ(runNow("T-2")->toolTip(), QString::fromLatin1(LiveMachinesView::runNowHelp));
    click(runNow("T-2"));
    ASSERT_TRUE(waitUntil([&] { return !framesOf("task.queue").empty(); }));
    EXPECT_EQ(framesOf("task.queue").back(), livetest::json(R"({"type":"task.queue","id":"T-2","before":"top","clearSchedule":true,"force":true})"));
    EXPECT_FALSE(state().navigation().focusedTask()) << "the button does nothing else";
}

TEST_F(LiveMachinesViewTest, TappingAQueuedRowOpensTheTaskOnItsSessionTab)
{
    goLiveWith(threeMachines(), {queuedTask("T-2", "Second", "Waiting for a free slot", 20)});
    screen();
    click(find(QStringLiteral("machines.queued.T-2"))->findChild<QLabel*>(QStringLiteral("queued.title")));
    EXPECT_EQ(state().sheets().pendingTab(), std::optional<std::string>("session"));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("T-2"));
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::goal);
    EXPECT_EQ(state().navigation().destination().payload(), "g1");
}

TEST_F(LiveMachinesViewTest, AnOpenedSessionShowsOnTheLiveSessionScreen)
{
    goLiveWith(threeMachines());
    screen().open({"m2", "s3"});
    ASSERT_TRUE(state().navigation().liveSessionShown());
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{"m2", "s3"}));
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::machines);
}

TEST_F(LiveMachinesViewTest, CardsStayWhileTheirMachinesChangeAndFollowNewOnes)
{
    goLiveWith(threeMachines());
    LiveMachineCard* studio = card("m1");
    ASSERT_TRUE(studio);
    Wire::Machine renamed = threeMachines()[0];
    renamed.name = "studio-2";
    updateMachine(renamed);
    EXPECT_EQ(card("m1"), studio) << "a card follows its own machine";
    updateMachine(liveMachine("m4", "render-node", "mira", true));
    ASSERT_SOON(card("m4"));
    EXPECT_EQ(cardOrder().back(), QStringLiteral("m4"));
}

TEST_F(LiveMachinesViewTest, ARequestFromElsewhereIsTakenWhenTheScreenShows)
{
    goLiveWith(threeMachines());
    state().popovers().setOpeningLiveSession(OpenSession{"m1", "s2"});
    screen();
    EXPECT_FALSE(state().popovers().openingLiveSession());
    ASSERT_TRUE(state().navigation().liveSessionShown());
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{"m1", "s2"}));
    state().navigation().closeLiveSession();
    state().popovers().setOpeningLiveSession(OpenSession{"m3", "gone"});
    EXPECT_FALSE(state().popovers().openingLiveSession());
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{"m3", "gone"})) << "a stale request opens all the same";
}

TEST_F(LiveMachinesViewTest, ANewSessionOpensOnceItsMachineReportsIt)
{
    goLiveWith(threeMachines());
    screen().startSession("m1", "codex");
    ASSERT_TRUE(waitUntil([&] { return !framesOf("session.open").empty(); }));
    EXPECT_EQ(framesOf("session.open").back(),
              livetest::json(R"({"type":"session.open","machine":"m1","agent":"codex","cwd":"~","cols":120,"rows":36})"));
    ASSERT_TRUE(screen().awaiting());
    EXPECT_EQ(screen().awaiting()->known, (std::set<std::string>{"s1", "s2"}));
    Wire::Machine other = threeMachines()[1];
    other.sessions.push_back(liveSession("s9"));
    updateMachine(other);
    EXPECT_FALSE(state().navigation().liveSessionShown()) << "a session on another machine is not the one asked for";
    Wire::Machine studio = threeMachines()[0];
    studio.sessions.push_back(liveSession("s5", "codex"));
    updateMachine(studio);
    ASSERT_SOON(state().navigation().liveSessionShown());
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{"m1", "s5"}));
    EXPECT_FALSE(screen().awaiting());
}

TEST_F(LiveMachinesViewTest, TheAskedForSessionOpensEvenAfterAnotherWasOpened)
{
    goLiveWith(threeMachines());
    screen().startSession("m1", "claude");
    screen().open({"m2", "s3"});
    closeScreen();
    Wire::Machine studio = threeMachines()[0];
    studio.sessions.push_back(liveSession("s6"));
    updateMachine(studio);
    EXPECT_EQ_SOON(state().navigation().liveSessionShown(), std::optional(LiveSessionShown{"m1", "s6"}));
    EXPECT_FALSE(LiveMachinesMemory::of(state()).awaiting());
}

TEST_F(LiveMachinesViewTest, LeavingTheMachinesPageDropsTheAskedForSession)
{
    goLiveWith(threeMachines());
    state().setDestination(Destination(Destination::Kind::machines));
    screen().startSession("m1", "claude");
    closeScreen();
    state().setDestination(Destination(Destination::Kind::inbox));
    Wire::Machine studio = threeMachines()[0];
    studio.sessions.push_back(liveSession("s6"));
    updateMachine(studio);
    EXPECT_FALSE(state().navigation().liveSessionShown());
}

TEST_F(LiveMachinesViewTest, EachShowingOpensTheFirstSessionOnceOneShowsUp)
{
    launch({"app", "-liveSession", "first"});
    goLiveWith({liveMachine("m1", "studio", "tester", true)});
    screen();
    EXPECT_TRUE(screen().lookingForFirstSession());
    EXPECT_FALSE(state().navigation().liveSessionShown());
    Wire::Machine studio = liveMachine("m1", "studio", "tester", false, {liveSession("s1")});
    updateMachine(studio);
    EXPECT_FALSE(state().navigation().liveSessionShown()) << "the next attempt finds it";
    clock.advance(LiveMachinesView::launchRetry);
    ASSERT_TRUE(state().navigation().liveSessionShown());
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{"m1", "s1"})) << "online or not";
    EXPECT_FALSE(screen().lookingForFirstSession());
    state().navigation().closeLiveSession();
    closeScreen();
    screen();
    ASSERT_TRUE(state().navigation().liveSessionShown()) << "each time the screen comes into view";
    EXPECT_EQ(*state().navigation().liveSessionShown(), (LiveSessionShown{"m1", "s1"}));
    EXPECT_FALSE(screen().lookingForFirstSession());
}

TEST_F(LiveMachinesViewTest, StartUpSearchStopsWhenTheScreenHidesAndIgnoresOtherValues)
{
    launch({"app", "-liveSession", "first"});
    goLiveWith({liveMachine("m1", "studio", "tester", true)});
    screen();
    ASSERT_TRUE(screen().lookingForFirstSession());
    screen().hide();
    EXPECT_FALSE(screen().lookingForFirstSession());
    updateMachine(liveMachine("m1", "studio", "tester", true, {liveSession("s1")}));
    clock.advance(10s);
    EXPECT_FALSE(state().navigation().liveSessionShown()) << "no attempt runs once the screen has gone";
    closeScreen();
    for (const char* value : {"First", "last"}) {
        launch({"app", "-liveSession", value});
        screen();
        EXPECT_FALSE(screen().lookingForFirstSession()) << value;
        EXPECT_FALSE(state().navigation().liveSessionShown()) << value;
        closeScreen();
    }
}

TEST_F(LiveMachinesViewTest, StartUpSearchGivesUpAfterItsLastAttempt)
{
    launch({"app", "-liveSession", "first"});
    goLiveWith({liveMachine("m1", "studio", "tester", true)});
    screen();
    clock.advance(LiveMachinesView::launchRetry * (LiveMachinesView::launchAttempts - 2));
    EXPECT_TRUE(screen().lookingForFirstSession()) << "the fortieth attempt is still to come";
    clock.advance(LiveMachinesView::launchRetry);
    EXPECT_FALSE(screen().lookingForFirstSession());
    updateMachine(liveMachine("m1", "studio", "tester", true, {liveSession("s1")}));
    clock.advance(10s);
    EXPECT_FALSE(state().navigation().liveSessionShown()) << "a session that starts later is not opened";
}

TEST_F(LiveMachinesViewTest, AddMachineAndTheDemoNoticeOpenTheSheetOnTheirMethod)
{
    goLiveWith(threeMachines());
    screen();
    click(find(QStringLiteral("machines.add")));
    ASSERT_TRUE(screen().addSheet());
    EXPECT_EQ(screen().addSheet()->method(), AddMachineSheet::Method::shell);
    state().script().post(LiveMachinesView::demoAdd, QStringLiteral("cloud-init"));
    EXPECT_EQ(screen().addSheet()->method(), AddMachineSheet::Method::cloudInit);
    screen().addSheet()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen().addSheet());
    state().script().post(LiveMachinesView::demoAdd);
    ASSERT_TRUE(screen().addSheet());
    EXPECT_EQ(screen().addSheet()->method(), AddMachineSheet::Method::shell);
    screen().addSheet()->close();
}

TEST_F(LiveMachinesViewTest, EmptyStatesGetTheCommandsOpensTheShellMethod)
{
    goLiveWith({});
    screen();
    click(find(QStringLiteral("machines.getCommands")));
    ASSERT_TRUE(screen().addSheet());
    EXPECT_EQ(screen().addSheet()->method(), AddMachineSheet::Method::shell);
    screen().addSheet()->close();
}

TEST_F(LiveMachinesViewTest, TooNewFactoryShowsTheBannerAboveWhatTheClientHolds)
{
    goLiveWith(threeMachines());
    screen();
    EXPECT_FALSE(shows(QStringLiteral("tooNewBanner")));
    factoryTurnsTooNew();
    ASSERT_SOON(shows(QStringLiteral("tooNewBanner")));
    EXPECT_LT(find(QStringLiteral("tooNewBanner"))->y(), find(QStringLiteral("machines.content"))->y());
    EXPECT_EQ(find<ConnectionPill>(QStringLiteral("connectionPill"))->text(), QStringLiteral("Update needed"));
}

TEST_F(LiveMachinesViewTest, RendersSeveralMachinesQueueAndEnds)
{
    goLiveWith(threeMachines(), {queuedTask("T-12", "Tidy the import pipeline", "Waiting for a free slot", 20),
                                 queuedTask("T-14", "Refresh the onboarding copy", "Waiting for mira's machine", 30)});
    endSession("m1", ended("e1", Wire::EndCause::killed, 3min, "tester", {"$ cargo test", "running 42 tests", "test result: ok"}));
    endSession("m2", ended("e2", Wire::EndCause::outOfMemory, 2h));
    state().resizeWindow(1600);
    render(QStringLiteral("wide"));
    closeScreen();
    state().resizeWindow(1000);
    render(QStringLiteral("narrow"), 820);
}

TEST_F(LiveMachinesViewTest, RendersTheEmptyStateAndTheTooNewBanner)
{
    goLiveWith({});
    render(QStringLiteral("empty"));
    closeScreen();
    factoryTurnsTooNew();
    render(QStringLiteral("toonew"));
}

} // namespace
} // namespace machinesscreentest
