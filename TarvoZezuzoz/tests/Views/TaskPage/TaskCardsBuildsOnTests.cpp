#include "TaskCardsFixture.h"

#include <TarvoZezuzoz/Components/Assignment/BuildsOnPopover.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/Views/TaskPage/StageTrack.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskDetailsGrid.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace taskcardstest {
namespace {

class BuildsOnLive : public TaskCardsFixture {
protected:
    // t1 waits on t2 and t3; t4 is another open task of the goal.
    livetest::FakeSocket goLiveWithDependencies()
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.tasks = {livetest::task("t1"), livetest::task("t2"), livetest::task("t3"), livetest::task("t4")};
        first.tasks[0].after = {"t2", "t3"};
        livetest::FakeSocket socket = live(first);
        m_chips = std::make_unique<BuildsOnChips>(state(), "t1", true);
        show(m_chips);
        m_seen = sent(socket).size();
        return socket;
    }

    QStringList shownIDs() { return labelTexts(*m_chips, QStringLiteral("dependency.id")); }

    // Opens the picker from the chips' add button; none when it did not open.
    BuildsOnPopover* openPicker()
    {
        click(m_chips->findChild<QToolButton*>(QStringLiteral("buildsOn.add")));
        return waitFor([&] { return m_chips->pickerOpen(); }) ? m_chips->findChild<BuildsOnPopover*>() : nullptr;
    }

    QToolButton* removeButton(int chip)
    {
        const auto chips = m_chips->findChildren<QWidget*>(QStringLiteral("dependency"));
        return chip < chips.size() ? chips[chip]->findChild<QToolButton*>(QStringLiteral("dependency.remove")) : nullptr;
    }

    // The builds-on edits the factory received since the chips were shown.
    std::vector<boost::json::value> editsReceived(const livetest::FakeSocket& socket)
    {
        std::vector<boost::json::value> edits;
        const auto frames = sent(socket);
        for (std::size_t i = m_seen; i < frames.size(); ++i)
            if (frames[i].as_object().at("type") == "task.edit")
                edits.push_back(frames[i]);
        return edits;
    }

    std::unique_ptr<BuildsOnChips> m_chips;
    std::size_t m_seen = 0;
};

TEST_F(BuildsOnLive, RemovingADependencySendsOnlyTheNewListAndShowsItAtOnce)
{
    livetest::FakeSocket socket = goLiveWithDependencies();
    ASSERT_EQ(shownIDs(), (QStringList{"t2", "t3"}));
    click(removeButton(0));
    ASSERT_TRUE(waitFor([&] { return editsReceived(socket).size() == 1; }));
    EXPECT_EQ(editsReceived(socket).front(), livetest::json(R"({"type":"task.edit","id":"t1","after":["t3"]})"));
    ASSERT_TRUE(waitFor([&] { return shownIDs() == QStringList{"t3"}; }));
    EXPECT_TRUE(waitFor([&] { return toastText() == "t1 no longer waits on t2"; }));
}

TEST_F(BuildsOnLive, TheFactoryRefusingTheEditBringsBackItsOwnList)
{
    livetest::FakeSocket socket = goLiveWithDependencies();
    click(removeButton(1));
    ASSERT_TRUE(waitFor([&] { return shownIDs() == QStringList{"t2"}; }));
    socket.sendText(R"({"type":"error","message":"Only the owner can change what t1 waits on"})");
    EXPECT_TRUE(waitFor([&] { return shownIDs() == QStringList({"t2", "t3"}); }));
    EXPECT_EQ(state().taskSource().task("t1")->after, (std::vector<std::string>{"t2", "t3"}));
}

TEST_F(BuildsOnLive, AnEditTheFactoryTookStaysWhenALaterErrorArrives)
{
    livetest::FakeSocket socket = goLiveWithDependencies();
    click(removeButton(0));
    ASSERT_TRUE(waitFor([&] { return editsReceived(socket).size() == 1; }));
    Wire::Task taken = livetest::task("t1");
    taken.after = {"t3"};
    deliver(socket, Wire::ServerToClientTaskUpdated{taken}, [&] { return shownIDs() == QStringList{"t3"}; });
    socket.sendText(R"({"type":"error","message":"Something else went wrong"})");
    ASSERT_TRUE(waitFor([&] { return client().notice().has_value(); }));
    settle();
    EXPECT_EQ_SOON(shownIDs(), QStringList{"t3"});
}

TEST_F(BuildsOnLive, AnUpdateSentBeforeTheFactoryTookTheEditKeepsShowingTheNewList)
{
    livetest::FakeSocket socket = goLiveWithDependencies();
    click(removeButton(0));
    ASSERT_TRUE(waitFor([&] { return editsReceived(socket).size() == 1; }));
    Wire::Task stale = livetest::task("t1");
    stale.after = {"t2", "t3"};
    stale.title = "Renamed meanwhile";
    deliver(socket, Wire::ServerToClientTaskUpdated{stale}, [&] { return state().taskSource().task("t1")->title == "Renamed meanwhile"; });
    settle();
    EXPECT_EQ_SOON(shownIDs(), QStringList{"t3"});
    EXPECT_SOON(state().operations().pendingEdits().waiting("t1"));
}

TEST_F(BuildsOnLive, PickingATaskPutsItLastAndSendsTheWholeList)
{
    livetest::FakeSocket socket = goLiveWithDependencies();
    BuildsOnPopover* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->offered(), QStringList{"t4"});
    click(picker->findChild<FilterRow*>(QStringLiteral("candidate.t4")));
    ASSERT_TRUE(waitFor([&] { return editsReceived(socket).size() == 1; }));
    EXPECT_EQ(editsReceived(socket).front(), livetest::json(R"({"type":"task.edit","id":"t1","after":["t2","t3","t4"]})"));
    EXPECT_TRUE(waitFor([&] { return toastText() == "t1 now builds after t4" && !m_chips->pickerOpen(); }));
}

TEST_F(BuildsOnLive, AnOpenPickerFollowsTheTasksAndRefusesACandidateThatBecameALoop)
{
    livetest::FakeSocket socket = goLiveWithDependencies();
    BuildsOnPopover* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->offered(), QStringList{"t4"});
    QPointer<FilterRow> row = picker->findChild<FilterRow*>(QStringLiteral("candidate.t4"));
    // While the picker is open, t4 starts waiting on t1: waiting on t4 now would close a loop.
    Wire::Task loops = livetest::task("t4");
    loops.after = {"t1"};
    deliver(socket, Wire::ServerToClientTaskUpdated{loops}, [&] { return state().taskSource().task("t4") && !state().taskSource().task("t4")->after.empty(); });
    picker->pick("t4");
    settle();
    EXPECT_SOON(editsReceived(socket).empty());
    EXPECT_EQ_SOON(state().taskSource().task("t1")->after, (std::vector<std::string>{"t2", "t3"}));
    EXPECT_TRUE(waitFor([&] { return picker->offered().isEmpty(); }));
    EXPECT_SOON(m_chips->pickerOpen());
    EXPECT_TRUE(waitFor([&] { return !row; })) << "the row of the refused candidate went";
}

TEST_F(BuildsOnLive, OfflineNothingChangesNothingIsSentAndThePersonIsTold)
{
    livetest::FakeSocket socket = goLiveWithDependencies();
    socket.drop();
    ASSERT_TRUE(waitFor([&] { return !state().taskSource().isConnected(); }));
    click(removeButton(0));
    settle();
    EXPECT_EQ_SOON(shownIDs(), QStringList({"t2", "t3"}));
    EXPECT_SOON(editsReceived(socket).empty());
    EXPECT_SOON(toastText().find("offline") != std::string::npos) << toastText();
}

class BuildsOnDemo : public TaskCardsFixture {};

TEST_F(BuildsOnDemo, EditsChangeTheSampleTaskAndWriteTheActivityLineFirst)
{
    ZezuzozTask waiting = cardTask("A-1", TaskState::backlog);
    waiting.after = {"A-2", "A-3"};
    waiting.activity = {{"Sam", "Earlier line", "2h", std::nullopt}};
    useTasks({waiting, cardTask("A-2", TaskState::building), cardTask("A-3", TaskState::merged)});
    auto chips = std::make_unique<BuildsOnChips>(state(), "A-1", true);
    show(chips);
    const auto crosses = chips->findChildren<QToolButton*>(QStringLiteral("dependency.remove"));
    ASSERT_EQ(crosses.size(), 2);
    click(crosses[0]);
    settle();
    const ZezuzozTask* edited = state().taskSource().task("A-1");
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->after, std::vector<std::string>{"A-3"});
    ASSERT_EQ(edited->activity.size(), 2u);
    EXPECT_EQ(edited->activity.front().text, "Now waits on A-3");
    EXPECT_EQ(edited->activity.front().who, state().taskSource().me().name);
    EXPECT_EQ(toastText(), "A-1 no longer waits on A-2");
    EXPECT_EQ(labelTexts(*chips, QStringLiteral("dependency.id")), QStringList{"A-3"});
}

TEST_F(BuildsOnDemo, ChipsTellOpenDoneCancelledAndUnknownDependenciesApart)
{
    ZezuzozTask waiting = cardTask("A-1", TaskState::backlog);
    waiting.after = {"A-2", "A-3", "A-4", "Z-9"};
    ZezuzozTask cancelled = cardTask("A-4", TaskState::cancelled);
    useTasks({waiting, cardTask("A-2", TaskState::building), cardTask("A-3", TaskState::merged), cancelled});
    auto chips = std::make_unique<BuildsOnChips>(state(), "A-1", false);
    show(chips);
    QStringList helps;
    for (const QWidget* chip : chips->findChildren<QWidget*>(QStringLiteral("dependency")))
        helps.append(chip->toolTip());
    EXPECT_EQ(helps, QStringList({"Task A-2 · it builds once A-2 merges", "Task A-3 · merged",
                                  "Task A-4 · cancelled: take it off so this can build", "Z-9"}));
    EXPECT_TRUE(chips->findChildren<QToolButton*>(QStringLiteral("dependency.remove")).isEmpty());
    EXPECT_EQ(chips->findChild<QToolButton*>(QStringLiteral("buildsOn.add")), nullptr);
    const auto ids = chips->findChildren<QLabel*>(QStringLiteral("dependency.id"));
    ASSERT_EQ(ids.size(), 4);
    EXPECT_TRUE(ids[2]->font().strikeOut());
    EXPECT_FALSE(ids[0]->font().strikeOut());
}

TEST_F(BuildsOnDemo, ClickingAChipOpensThatTask)
{
    ZezuzozTask waiting = cardTask("A-1", TaskState::backlog);
    waiting.after = {"A-2"};
    useTasks({waiting, cardTask("A-2", TaskState::building)});
    auto chips = std::make_unique<BuildsOnChips>(state(), "A-1", true);
    show(chips);
    click(chips->findChild<QLabel*>(QStringLiteral("dependency.id")));
    EXPECT_TRUE(waitFor([&] { return state().navigation().focusedTask() == std::optional<std::string>("A-2"); }));
}

TEST_F(BuildsOnDemo, LinkingTaskOpensThePickerAndClosingItClearsTheMark)
{
    useTasks({cardTask("A-1", TaskState::backlog), cardTask("A-2", TaskState::building)});
    auto chips = std::make_unique<BuildsOnChips>(state(), "A-1", true);
    show(chips);
    state().popovers().setLinkingTask("A-1");
    ASSERT_TRUE(waitFor([&] { return chips->pickerOpen(); }));
    chips->findChild<BuildsOnPopover*>()->close();
    EXPECT_TRUE(waitFor([&] { return !state().popovers().linkingTask().has_value() && !chips->pickerOpen(); }));
}

TEST_F(BuildsOnDemo, HeadlessSnapshotsKnowWhereThePickerHangs)
{
    useTasks({cardTask("A-1", TaskState::backlog), cardTask("A-2", TaskState::building)});
    auto chips = std::make_unique<BuildsOnChips>(state(), "A-1", true);
    show(chips);
    HeadlessAnchor::setRecording(true);
    chips->setAdding(true);
    ASSERT_TRUE(chips->pickerOpen());
    const auto* add = chips->findChild<QToolButton*>(QStringLiteral("buildsOn.add"));
    EXPECT_EQ(HeadlessAnchor::current(), HeadlessAnchor::inWindow(*add, add->rect()));
    chips->setAdding(false);
    EXPECT_TRUE(waitFor([&] { return !HeadlessAnchor::current().has_value(); }));
    HeadlessAnchor::setRecording(false);
}

TEST_F(BuildsOnDemo, AnOpenPickerKeepsItsFilterAndOffersATaskThatCameMeanwhile)
{
    useTasks({cardTask("A-1", TaskState::backlog), cardTask("A-2", TaskState::building)});
    BuildsOnPopover picker(state(), "A-1");
    picker.setFilter(QStringLiteral("A-"));
    ASSERT_EQ(picker.offered(), QStringList{"A-2"});
    QPointer<FilterRow> kept = picker.findChild<FilterRow*>(QStringLiteral("candidate.A-2"));
    useTasks({cardTask("A-1", TaskState::backlog), cardTask("A-2", TaskState::building), cardTask("A-3", TaskState::planning)});
    EXPECT_TRUE(waitFor([&] { return picker.offered() == QStringList({"A-2", "A-3"}); }));
    EXPECT_EQ(picker.findChild<QLineEdit*>(QStringLiteral("filterPopover.field"))->text(), QStringLiteral("A-"));
    EXPECT_TRUE(kept) << "the row of a candidate that stayed is the same row";
}

TEST_F(BuildsOnDemo, ManyChangesInOneTurnRefreshThePickerOnce)
{
    useTasks({cardTask("A-1", TaskState::backlog), cardTask("A-2", TaskState::building)});
    BuildsOnPopover picker(state(), "A-1");
    // Every refresh that sees a new title makes that candidate's row again.
    int rowsMade = 0;
    struct CountRows : QObject {
        int& count;
        explicit CountRows(int& counter) : count(counter) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
                ++count;
            return false;
        }
    } counter(rowsMade);
    QWidget* rows = picker.findChild<QScrollArea*>()->widget();
    rows->installEventFilter(&counter);
    for (const char* title : {"Rate limits", "Rate limits per key", "Rate limits per key and day"}) {
        ZezuzozTask renamed = cardTask("A-2", TaskState::building);
        renamed.title = title;
        useTasks({cardTask("A-1", TaskState::backlog), renamed});
    }
    settle();
    rows->removeEventFilter(&counter);
    EXPECT_EQ(rowsMade, 1) << "one refresh, after the last change";
    EXPECT_EQ(picker.findChild<FilterRow*>(QStringLiteral("candidate.A-2"))->findChild<QLabel*>(QStringLiteral("candidate.title"))->text(),
              QStringLiteral("Rate limits per key and day"));
}

TEST_F(BuildsOnDemo, ThePickerOffersNoTaskThatWouldCloseALoopAndFiltersByIdOrTitle)
{
    ZezuzozTask upstream = cardTask("A-2", TaskState::building);
    upstream.after = {"A-5"};
    ZezuzozTask chained = cardTask("A-5", TaskState::backlog);
    chained.after = {"A-1"};
    ZezuzozTask other = cardTask("A-3", TaskState::building);
    other.title = "Rate limits";
    useTasks({cardTask("A-1", TaskState::backlog), upstream, chained, other, cardTask("A-4", TaskState::merged),
              cardTask("B-1", TaskState::building, "goal-billing")});
    BuildsOnPopover picker(state(), "A-1");
    EXPECT_EQ(picker.offered(), QStringList{"A-3"});
    picker.setFilter(QStringLiteral("RATE"));
    EXPECT_EQ(picker.offered(), QStringList{"A-3"});
    picker.setFilter(QStringLiteral("nothing like it"));
    EXPECT_TRUE(picker.offered().isEmpty());
}

} // namespace
} // namespace taskcardstest

namespace taskcardstest {
namespace {

class DetailsLive : public TaskCardsFixture {};

TEST_F(DetailsLive, RunsOnNamesTheWorkersMachineOrTheLiveLogWhileTheTaskIsOpen)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {livetest::task("t1"), livetest::task("t2"), livetest::task("t3")};
    first.tasks[0].state = Wire::TaskState::building;
    first.tasks[0].worker = Wire::Worker{.agent = "claude", .machine = "m-unknown", .session = "s1"};
    first.tasks[1].state = Wire::TaskState::building;
    first.tasks[1].liveLog = "Waiting for a free slot";
    first.tasks[2].state = Wire::TaskState::merged;
    first.tasks[2].liveLog = "Left over";
    livetest::FakeSocket socket = live(first);
    auto worked = std::make_unique<TaskDetailsGrid>(state(), "t1");
    auto waiting = std::make_unique<TaskDetailsGrid>(state(), "t2");
    auto merged = std::make_unique<TaskDetailsGrid>(state(), "t3");
    show(worked);
    show(waiting);
    show(merged);
    EXPECT_EQ(labelTexts(*worked, {}).filter(QStringLiteral("m-unknown")).size(), 1);
    EXPECT_EQ(labelTexts(*waiting, {}).filter(QStringLiteral("Waiting for a free slot")).size(), 1);
    EXPECT_FALSE(merged->rowLabels().contains(QStringLiteral("Runs on")));
    EXPECT_FALSE(worked->rowLabels().contains(QStringLiteral("Builds on")));
    EXPECT_TRUE(waiting->rowLabels().contains(QStringLiteral("Builds on")));
}

} // namespace
} // namespace taskcardstest
