// The stranded rows of the machines screen's offline banners, and the two banners of the task
// page: a task stranded in the local model, and a live task whose machine went offline, was paused
// or was removed at the fake factory.

#include <TarvoZezuzoz/tests/Views/LocalMachinesScreen/LocalScreenFixture.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace localscreentest {
namespace {

class LocalScreenStrandedTest : public LocalScreenFixture {
protected:
    StrandedRow* row(QWidget& root, const std::string& taskID)
    {
        auto* found = findIn<StrandedRow>(root, QStringLiteral("strandedRow.") + QString::fromStdString(taskID));
        return found && found->isVisibleTo(&root) ? found : nullptr;
    }

    static bool hasButton(QWidget& root, const char* name)
    {
        return showsIn(root, findIn(root, QString::fromLatin1(name)));
    }

    static QString text(QWidget& root, const char* name)
    {
        const QStringList texts = textsIn(root, QString::fromLatin1(name));
        return texts.isEmpty() ? QStringLiteral("(none)") : texts.join(QLatin1Char('|'));
    }

    // The text of a symbol label ("stranded.checkpoint", "liveStranded.push").
    static QString symbolText(QWidget& root, const char* name)
    {
        QWidget* holder = findIn(root, QString::fromLatin1(name));
        if (!showsIn(root, holder))
            return QStringLiteral("(none)");
        return findIn<QLabel>(*holder, QStringLiteral("symbolLabel.text"))->text();
    }

    StrandedTaskBanner* localBanner(QWidget& page) { return findIn<StrandedTaskBanner>(page, QStringLiteral("StrandedTaskBanner")); }
    LiveStrandedBanner* liveBanner(QWidget& page) { return findIn<LiveStrandedBanner>(page, QStringLiteral("LiveStrandedBanner")); }
};

TEST_F(LocalScreenStrandedTest, TheDemoRowTellsWhatIsSafeWhatIsAtRiskAndWhatHappensNext)
{
    StrandedRow* shown = row(screen(), "DOC-7");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(text(*shown, "stranded.id"), QStringLiteral("DOC-7"));
    EXPECT_EQ(text(*shown, "stranded.title"), QString::fromStdString(taskNamed("DOC-7").title));
    EXPECT_EQ(symbolText(*shown, "stranded.checkpoint"), QStringLiteral("Step 2 of 5 · pushed 9m ago"));
    EXPECT_EQ(symbolText(*shown, "stranded.unpushed"), QStringLiteral("~40 lines in step 3 not pushed"));
    EXPECT_EQ(text(*shown, "stranded.outlook"), QStringLiteral("Shareable: resumes on another free slot in 3m unless oskar-mbp comes back."));
    EXPECT_TRUE(hasButton(*shown, "stranded.open"));
    EXPECT_TRUE(hasButton(*shown, "stranded.resume"));
}

TEST_F(LocalScreenStrandedTest, OpenShowsTheTaskInItsGoal)
{
    const std::string goal = taskNamed("DOC-7").goalID;
    click(findIn(*row(screen(), "DOC-7"), QStringLiteral("stranded.open")));
    EXPECT_EQ(state().navigation().destination(), Destination(Destination::Kind::goal, goal));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>("DOC-7"));
}

TEST_F(LocalScreenStrandedTest, ResumeElsewhereTakesTheTaskOffItsMachineAndFirstIntoTheQueue)
{
    screen();
    click(findIn(*row(screen(), "DOC-7"), QStringLiteral("stranded.resume")));
    settle();
    ASSERT_SOON(!queuedIDs().empty());
    EXPECT_EQ_SOON(queuedIDs().front(), "DOC-7");
    EXPECT_SOON(state().demo().machine("oskar-mbp")->stranded().empty());
    EXPECT_SOON(banners().empty()) << "the banner goes with the last stranded session";
    EXPECT_EQ_SOON(pills()[2], QStringLiteral("4 queued"));
}

TEST_F(LocalScreenStrandedTest, WhoMayMoveTheWorkDependsOnTheSessionAndWhoseMachineItIs)
{
    struct Row {
        const char* name;
        const Agent& owner;
        Session::Kind kind;
        const char* task;
        bool resume;
        std::string outlook;
    };
    const std::string oskar = ZezuzozData::oskar().firstName();
    const std::vector<Row> rows = {
        {"a personal session on a teammate's machine", ZezuzozData::oskar(), Session::Kind::personal, "BIL-91", false,
         "Not shareable: waits for one of " + oskar + "'s machines."},
        {"a personal session on the viewer's machine", ZezuzozData::me(), Session::Kind::personal, "BIL-91", true,
         "Not shareable: waits for one of your machines."},
        {"a team session on a teammate's machine", ZezuzozData::oskar(), Session::Kind::team, "ATL-144", true,
         "Shareable: resumes on another free slot in 10m unless far-box comes back."},
    };
    for (const Row& each : rows) {
        closeScreen();
        state().demo().setMachines({localScreenMachine("far-box", each.owner, Machine::Offline{"now"},
                                                {localScreenSession(each.task, each.kind, localScreenStranded())})});
        StrandedRow* shown = row(screen(), each.task);
        ASSERT_NE(shown, nullptr) << each.name;
        EXPECT_TRUE(hasButton(*shown, "stranded.open")) << each.name;
        EXPECT_EQ(hasButton(*shown, "stranded.resume"), each.resume) << each.name;
        EXPECT_EQ(text(*shown, "stranded.outlook").toStdString(), each.outlook) << each.name;
        EXPECT_EQ(symbolText(*shown, "stranded.unpushed"), QStringLiteral("(none)")) << "only the checkpoint shows";
        EXPECT_EQ(textsIn(*banners().front(), QStringLiteral("offline.detail")), QStringList{QStringLiteral(" just now with 1 session on it")});
    }
}

TEST_F(LocalScreenStrandedTest, TheRowFollowsItsTask)
{
    screen();
    state().demo().update("DOC-7", [](ZezuzozTask& task) {
        task.shareable = false;
        task.title = "Version switcher, renamed";
    });
    settle();
    StrandedRow* shown = row(screen(), "DOC-7");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(text(*shown, "stranded.title"), QStringLiteral("Version switcher, renamed"));
    EXPECT_EQ(text(*shown, "stranded.outlook").toStdString(), "Not shareable: waits for one of " + ZezuzozData::oskar().firstName() + "'s machines.");
}

TEST_F(LocalScreenStrandedTest, ASessionWhoseTaskIsGoneShowsNoRowAndOpensNothing)
{
    state().demo().setMachines({localScreenMachine("far-box", ZezuzozData::me(), Machine::Offline{"7m"},
                                            {localScreenSession("GONE-1", Session::Kind::team, localScreenStranded()),
                                             localScreenSession("ATL-144", Session::Kind::team, localScreenStranded())})});
    screen();
    EXPECT_EQ(row(screen(), "GONE-1"), nullptr);
    ASSERT_NE(row(screen(), "ATL-144"), nullptr);
    QStringList ids = textsIn(screen(), QStringLiteral("stranded.id"));
    EXPECT_EQ(ids, QStringList{QStringLiteral("ATL-144")}) << "no other task stands in for the missing one";
}

TEST_F(LocalScreenStrandedTest, TheTaskPageShowsTheLocalBannerWithoutOpenAndItGoesOnceResumed)
{
    TaskFocusView& page = taskPage("DOC-7");
    StrandedTaskBanner* banner = localBanner(page);
    ASSERT_TRUE(showsIn(page, banner));
    EXPECT_EQ(text(*banner, "strandedTask.title"), QStringLiteral("oskar-mbp went offline mid-build"));
    EXPECT_EQ(text(*banner, "strandedTask.lastSeen"), QStringLiteral("last seen 7m ago"));
    EXPECT_FALSE(hasButton(*banner, "stranded.open"));
    ASSERT_TRUE(hasButton(*banner, "stranded.resume"));
    EXPECT_FALSE(showsIn(page, liveBanner(page))) << "no factory is signed in";

    click(findIn(*banner, QStringLiteral("stranded.resume")));
    settle();
    EXPECT_SOON(!showsIn(page, localBanner(page)));
    EXPECT_EQ_SOON(queuedIDs().front(), "DOC-7");
}

TEST_F(LocalScreenStrandedTest, ATaskThatIsNotStrandedShowsNeitherBanner)
{
    TaskFocusView& page = taskPage("ATL-144");
    EXPECT_FALSE(showsIn(page, localBanner(page)));
    EXPECT_FALSE(showsIn(page, liveBanner(page)));
}

// Live: three tasks whose workers ran on a machine that went offline, one that was paused and one
// the factory no longer has.
class LocalScreenLiveStrandedTest : public LocalScreenStrandedTest {
protected:
    static Wire::Task workingTask(std::string id, std::string machine, Wire::TaskState taskState)
    {
        Wire::Task task = livetest::task(id, "g1", "Task " + id);
        task.state = taskState;
        task.worker = Wire::Worker{Wire::Role::builder, "claude", machine, "s-" + id, 0};
        task.machine = std::move(machine);
        return task;
    }

    Wire::Machine factoryMachine(std::string id, std::string name, bool online)
    {
        Wire::Machine machine;
        machine.id = std::move(id);
        machine.name = std::move(name);
        machine.owner = "tester";
        machine.online = online;
        machine.version = "1.4.0";
        return machine;
    }

    void goLiveWithStrandedTasks(std::chrono::milliseconds offlineFor)
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        Wire::Machine offline = factoryMachine("m1", "studio", false);
        offline.lastSeen = localScreenMsAgo(state().clock().wallNow(), offlineFor);
        Wire::Machine paused = factoryMachine("m2", "build-box", true);
        paused.settings = Wire::MachineSettings{};
        paused.settings->paused = true;
        first.machines = {offline, paused, factoryMachine("m3", "spare", true)};
        Wire::Task removed = workingTask("t3", "m9", Wire::TaskState::building);
        removed.pr = Wire::PullRequest{};
        removed.pr->head = "9f3c2a1b7e";
        first.tasks = {workingTask("t1", "m1", Wire::TaskState::building), workingTask("t2", "m2", Wire::TaskState::reviewing), removed,
                       workingTask("t4", "m3", Wire::TaskState::planning)};
        goLiveWith(std::move(first));
    }

    void updateMachine(Wire::Machine machine)
    {
        const std::string id = machine.id;
        const bool online = machine.online;
        reply(Wire::ServerToClientMachineUpdated{std::move(machine)}, [&] {
            for (const Wire::Machine& held : client().feed().machines())
                if (held.id == id)
                    return held.online == online;
            return false;
        });
        settle();
    }
};

TEST_F(LocalScreenLiveStrandedTest, EachWayAMachineGoesShowsItsOwnHeadingAndWhatIsSafe)
{
    goLiveWithStrandedTasks(5min);
    struct Row {
        const char* task;
        QString title;
        Symbol icon;
        QString lastSeen;
        QString push;
    };
    using namespace SymbolLiterals;
    const std::vector<Row> rows = {
        {"t1", QStringLiteral("studio went offline mid-build"), "wifi.slash"_symbol, QStringLiteral("last seen 5m ago"),
         QStringLiteral("Nothing pushed yet: elsewhere it starts again from its plan")},
        {"t2", QStringLiteral("build-box was paused mid-review"), "pause.circle"_symbol, QStringLiteral("(none)"),
         QStringLiteral("Nothing pushed yet: elsewhere it starts again from its plan")},
        {"t3", QStringLiteral("m9 was removed mid-build"), "wifi.slash"_symbol, QStringLiteral("(none)"),
         QStringLiteral("Last push 9f3c2a1 is safe on the remote")},
    };
    for (const Row& each : rows) {
        TaskFocusView& page = taskPage(each.task);
        LiveStrandedBanner* banner = liveBanner(page);
        ASSERT_TRUE(showsIn(page, banner)) << each.task;
        EXPECT_FALSE(showsIn(page, localBanner(page))) << "signed in, the local model tells nothing";
        EXPECT_EQ(text(*banner, "liveStranded.title"), each.title) << each.task;
        EXPECT_EQ(findIn<SymbolView>(*banner, QStringLiteral("liveStranded.icon"))->symbol(), each.icon) << each.task;
        EXPECT_EQ(text(*banner, "liveStranded.lastSeen"), each.lastSeen) << each.task;
        EXPECT_EQ(symbolText(*banner, "liveStranded.push"), each.push) << each.task;
        EXPECT_TRUE(text(*banner, "liveStranded.wait").startsWith(QStringLiteral("It waits for "))) << each.task;
    }
    TaskFocusView& working = taskPage("t4");
    EXPECT_FALSE(showsIn(working, liveBanner(working))) << "a machine online and not paused strands nothing";
}

TEST_F(LocalScreenLiveStrandedTest, TheBannerFollowsTheMachineAndTheAgeOfItsLastSighting)
{
    goLiveWithStrandedTasks(30s);
    TaskFocusView& page = taskPage("t1");
    ASSERT_TRUE(showsIn(page, liveBanner(page)));
    EXPECT_EQ(text(*liveBanner(page), "liveStranded.lastSeen"), QStringLiteral("just now"));
    clock.advance(LiveStrandedBanner::ageRefresh * 2);
    settle();
    EXPECT_EQ_SOON(text(*liveBanner(page), "liveStranded.lastSeen"), QStringLiteral("last seen 1m ago"));

    updateMachine(factoryMachine("m1", "studio", true));
    EXPECT_SOON(!showsIn(page, liveBanner(page))) << "the machine came back";
}

TEST_F(LocalScreenLiveStrandedTest, ResumeElsewhereAsksTheFactoryToMoveTheTask)
{
    goLiveWithStrandedTasks(5min);
    TaskFocusView& page = taskPage("t1");
    sentSinceLast();
    click(findIn(*liveBanner(page), QStringLiteral("liveStranded.resume")));
    const boost::json::object sent = sentOne();
    EXPECT_EQ(sent.at("type").as_string(), "task.move");
    EXPECT_EQ(sent.at("id").as_string(), "t1");
}

} // namespace
} // namespace localscreentest
