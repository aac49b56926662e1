#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Board/BoardDrag.h>
#include <TarvoZezuzoz/Views/Docs/GoalDocsSection.h>
#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/Views/GoalOverview/GoalOverviewView.h>
#include <TarvoZezuzoz/Views/GoalOverview/NeedsYouCard.h>
#include <TarvoZezuzoz/Views/GoalOverview/NeedsYouGrid.h>
#include <TarvoZezuzoz/Views/GoalOverview/OverviewLane.h>
#include <TarvoZezuzoz/Views/GoalOverview/OverviewRowDelegate.h>
#include <TarvoZezuzoz/Views/GoalOverview/OverviewRowsModel.h>
#include <TarvoZezuzoz/Views/Memory/MemoryList.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace overviewviewtest {

using namespace std::chrono_literals;

const std::string authGoal = "goal-auth";

using List = OverviewGrouping::List;

std::vector<std::string> rowIDs(const OverviewLane& lane)
{
    return lane.rows().ids();
}

class GoalOverviewTest : public statetest::TaskActionFixture {
protected:
    GoalOverviewView& overview(const std::string& goal = authGoal, QSize size = {1200, 900})
    {
        if (!m_overview) {
            m_overview = std::make_unique<GoalOverviewView>(state(), goal);
            m_overview->resize(size);
            m_overview->setPalette(Theme::palette(Scheme::light));
            m_overview->show();
            settle();
        }
        return *m_overview;
    }

    void settle()
    {
        QCoreApplication::processEvents();
        if (m_overview)
            m_overview->flush();
    }

    void TearDown() override { m_overview.reset(); }

    std::unique_ptr<GoalOverviewView> m_overview;
};

TEST_F(GoalOverviewTest, TheGoalPageShowsTheOverviewForItsLayout)
{
    state().setGoalLayout(GoalLayout::overview);
    GoalView page(state(), authGoal);
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    page.flush();
    ASSERT_TRUE(page.content());
    EXPECT_EQ(page.content()->objectName(), QStringLiteral("GoalOverview"));
    EXPECT_TRUE(page.content()->findChild<OverviewLane*>(QStringLiteral("overview.lane.queue")));
}

TEST_F(GoalOverviewTest, TheSampleGoalFillsEveryBlockInTheGroupingsOrder)
{
    GoalOverviewView& page = overview();
    const TaskRefs goalTasks = state().taskSource().tasks(ZezuzozData::goal(state().liveData(), authGoal));
    const GoalOverviewSections sections(
        std::vector<ZezuzozTask>(goalTasks.begin(), goalTasks.end()), ZezuzozData::liveToday,
        [this](const ZezuzozTask& task) {
            return Board::isPendingMerge(task, state().operations().autoMerging(),
                [this](const ZezuzozTask& t) { return state().operations().mergeGate(t); });
        },
        state().taskSource().me());
    EXPECT_FALSE(sections.isEmpty());
    const auto idsOf = [](const auto& entries) {
        std::vector<std::string> ids;
        for (const auto& entry : entries) {
            if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, ZezuzozTask>)
                ids.push_back(entry.id);
            else
                ids.push_back(entry.id());
        }
        return ids;
    };
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::drafts)), idsOf(sections.drafts));
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::queue)), idsOf(sections.queued));
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::inMotion)), idsOf(sections.inMotion));
    EXPECT_EQ(page.ids(List::needsYou), idsOf(sections.needsYou));
    const auto cards = page.findChildren<NeedsYouCard*>();
    EXPECT_EQ(cards.size(), qsizetype(sections.needsYou.size()));
    // Nothing stored: the recently-landed block starts folded.
    EXPECT_TRUE(page.lane(OverviewSection::landed).folded());
}

// The landed section's title is a line in the text colour, medium and a little larger than a lane's
// muted title.
TEST_F(GoalOverviewTest, TheLandedTitleIsMediumInTheTextColourAndALanesIsMuted)
{
    GoalOverviewView& page = overview();
    struct Case {
        OverviewSection section;
        ThemeColor color;
        int pixelSize;
        QFont::Weight weight;
    };
    for (const Case& want : {Case{OverviewSection::landed, Theme::text, qRound(12.5), QFont::Medium},
                             Case{OverviewSection::queue, Theme::textMuted, 12, QFont::Medium}}) {
        SCOPED_TRACE(int(want.section));
        auto* title = page.lane(want.section).header().findChild<ThemedLabel*>(QStringLiteral("overview.header.title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->color(), want.color);
        EXPECT_EQ(title->font().pixelSize(), want.pixelSize);
        EXPECT_EQ(title->font().weight(), want.weight);
    }
    auto* landed = page.lane(OverviewSection::landed).header().findChild<ThemedLabel*>(QStringLiteral("overview.header.title"));
    EXPECT_TRUE(landed->text().startsWith(QStringLiteral("Recently landed · ")));
}

TEST_F(GoalOverviewTest, RendersWideAndNarrowInBothSchemes)
{
    for (const auto& [name, pageSize] : {std::pair{"goal-overview-wide", QSize(1400, 1100)}, std::pair{"goal-overview-narrow", QSize(760, 1400)}}) {
        const QSize size = pageSize;
        state().resizeWindow(size.width() > 1000 ? size.width() + state().windowLayout().sidebarSpace() : size.width());
        EXPECT_TRUE(renderBothSchemes(QString::fromLatin1(name), [this, size] {
            auto page = std::make_unique<GoalOverviewView>(state(), authGoal);
            page->resize(size);
            page->flush();
            return page;
        }));
    }
}

TEST_F(GoalOverviewTest, FoldingIsOneStoredTextForAllGoals)
{
    GoalOverviewView& page = overview();
    page.toggle(OverviewSection::landed);
    EXPECT_EQ(state().appDefaults().string("overviewCollapsed"), std::string());
    EXPECT_FALSE(page.lane(OverviewSection::landed).folded());
    state().appDefaults().setString("overviewCollapsed", "bogus,inMotion");
    QTest::mouseClick(&page.lane(OverviewSection::queue).header(), Qt::LeftButton);
    EXPECT_EQ(state().appDefaults().string("overviewCollapsed"), std::string("queue,inMotion"));
    EXPECT_TRUE(page.lane(OverviewSection::queue).folded());
    EXPECT_TRUE(page.lane(OverviewSection::inMotion).folded());
}

// With motion allowed a fold fades the lane's rows out as a picture and an unfold fades them in; a
// second click before the fade is over ends as the clicks say, with no picture left.
TEST_F(GoalOverviewTest, FoldingFadesTheRowsAndASecondClickEndsAsItSays)
{
    Motion::shared().setReduced(false);
    GoalOverviewView& page = overview();
    OverviewLane& queue = page.lane(OverviewSection::queue);
    auto* box = queue.findChild<QWidget*>(QStringLiteral("overview.lane.box"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisibleTo(&page));
    const auto leaving = [&] { return Transitions::leaving(queue, QStringLiteral("overview.lane.box")); };
    page.toggle(OverviewSection::queue);
    EXPECT_TRUE(queue.folded());
    EXPECT_FALSE(box->isVisibleTo(&page)) << "folded at once";
    EXPECT_TRUE(leaving()) << "a picture of the rows fades out";
    page.toggle(OverviewSection::queue);
    EXPECT_FALSE(queue.folded());
    EXPECT_TRUE(box->isVisibleTo(&page));
    EXPECT_FALSE(leaving()) << "the rows coming back take the picture's place";
    EXPECT_NE(box->graphicsEffect(), nullptr) << "and fade in";
    EXPECT_TRUE(livetest::waitUntil([&] { return box->graphicsEffect() == nullptr; }));
    page.toggle(OverviewSection::queue);
    EXPECT_TRUE(livetest::waitUntil([&] { return !leaving(); }));
    EXPECT_TRUE(queue.folded());
    EXPECT_FALSE(box->isVisibleTo(&page));
}

// When the waiting tasks change, a card that goes leaves as a fading picture, a new one fades in and
// a card that stays glides to its new cell, the same card throughout; the first cards are simply there.
TEST_F(GoalOverviewTest, NeedsYouCardsFadeInAndOutAndTheRestGlide)
{
    Motion::shared().setReduced(false);
    const auto raised = [](std::string id) {
        ZezuzozTask task = statetest::sampleTask(std::move(id), TaskState::building);
        task.hand = HandRaise{};
        task.hand->reason = HandRaise::Reason::needsInput;
        return task;
    };
    useTasks({raised("NY-1"), raised("NY-2")});
    GoalOverviewView& page = overview();
    auto* grid = page.findChild<NeedsYouGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->columns(), 2);
    NeedsYouCard* staying = grid->card("NY-2");
    ASSERT_NE(staying, nullptr);
    EXPECT_EQ(staying->graphicsEffect(), nullptr) << "the first cards do not fade in";
    const QRect secondCell = staying->geometry();
    const QRect firstCell = grid->card("NY-1")->geometry();
    ASSERT_NE(firstCell, secondCell);

    useTasks({raised("NY-2"), raised("NY-3")});
    settle();
    EXPECT_SOON(Transitions::leaving(*grid, NeedsYouGrid::pictureName("NY-1"))) << "the card that went fades out";
    EXPECT_EQ_SOON(grid->card("NY-1"), nullptr);
    EXPECT_EQ_SOON(grid->card("NY-2"), staying) << "the card that stays is the same card";
    EXPECT_SOON(SpringAnimation::running(*staying, NeedsYouGrid::glideName()) != nullptr) << "and glides";
    NeedsYouCard* coming = grid->card("NY-3");
    ASSERT_NE(coming, nullptr);
    EXPECT_NE(coming->graphicsEffect(), nullptr) << "the new card fades in";
    EXPECT_EQ(coming->geometry(), secondCell);
    EXPECT_TRUE(livetest::waitUntil([&] { return staying->geometry() == firstCell && coming->graphicsEffect() == nullptr; }));
    EXPECT_TRUE(livetest::waitUntil([&] { return !Transitions::leaving(*grid, NeedsYouGrid::pictureName("NY-1")); }));
}

// Another goal is another page: its cards come at once, and the last goal's go without a picture
// fading over them, however the waits differ.
TEST_F(GoalOverviewTest, AnotherGoalsCardsComeAtOnce)
{
    Motion::shared().setReduced(false);
    const auto raised = [](std::string id, std::string goal) {
        ZezuzozTask task = statetest::sampleTask(std::move(id), TaskState::building);
        task.goalID = std::move(goal);
        task.hand = HandRaise{};
        task.hand->reason = HandRaise::Reason::needsInput;
        return task;
    };
    useTasks({raised("NY-1", authGoal), raised("NY-2", "goal-billing")});
    GoalOverviewView& page = overview();
    auto* grid = page.findChild<NeedsYouGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->card("NY-1"), nullptr);

    page.setScope(GoalTaskScope{"goal-billing", GoalTaskFilter::everyone, state().taskSource().me()});
    settle();
    EXPECT_SOON(grid->card("NY-2") != nullptr);
    EXPECT_EQ(grid->card("NY-2")->graphicsEffect(), nullptr) << "the other goal's card does not fade in";
    EXPECT_FALSE(Transitions::leaving(*grid, NeedsYouGrid::pictureName("NY-1"))) << "the last goal's card does not fade out";
    EXPECT_EQ_SOON(grid->card("NY-1"), nullptr);
}

// Another goal's waits and rows replace the last goal's whole: its cards are the cards already made,
// showing the other goal's tasks, and each lane's rows come as one reset, not a row at a time.
TEST_F(GoalOverviewTest, AnotherGoalReusesTheCardsAndResetsTheLanes)
{
    const auto task = [](std::string id, std::string goal, TaskState state, bool raised) {
        ZezuzozTask made = statetest::sampleTask(std::move(id), state);
        made.goalID = std::move(goal);
        if (raised)
            made.hand = HandRaise{};
        return made;
    };
    useTasks({task("NY-1", authGoal, TaskState::building, true), task("B-1", authGoal, TaskState::building, false),
              task("NY-2", "goal-billing", TaskState::building, true), task("B-2", "goal-billing", TaskState::building, false)});
    GoalOverviewView& page = overview();
    auto* grid = page.findChild<NeedsYouGrid*>();
    ASSERT_NE(grid, nullptr);
    NeedsYouCard* made = grid->card("NY-1");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(page.lane(OverviewSection::inMotion).rows().ids(), (std::vector<std::string>{"B-1"}));
    QSignalSpy resets(&page.lane(OverviewSection::inMotion).rowsModel(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(&page.lane(OverviewSection::inMotion).rowsModel(), &QAbstractItemModel::rowsRemoved);

    page.setScope(GoalTaskScope{"goal-billing", GoalTaskFilter::everyone, state().taskSource().me()});
    settle();
    EXPECT_EQ(grid->card("NY-2"), made) << "the card made for the last goal shows the other goal's task";
    EXPECT_EQ(made->waiting().id(), "NY-2");
    EXPECT_EQ(grid->card("NY-1"), nullptr);
    EXPECT_EQ(page.lane(OverviewSection::inMotion).rows().ids(), (std::vector<std::string>{"B-2"}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(removals.count(), 0);
}

// Counts the paint events a widget gets.
class Paints final : public QObject {
public:
    explicit Paints(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

ZezuzozTask raisedTask(std::string id, std::string goal, std::string headline)
{
    ZezuzozTask made = statetest::sampleTask(std::move(id), TaskState::building);
    made.goalID = std::move(goal);
    made.hand = HandRaise{};
    made.hand->reason = HandRaise::Reason::needsInput;
    made.hand->headline = std::move(headline);
    return made;
}

// Another goal's waits go onto the cards in the cells they come to, top down: each card shows the
// task now in its cell, and keeps its people and its button where those look the same.
TEST_F(GoalOverviewTest, AnotherGoalsWaitsTakeTheCardsOfTheirCells)
{
    useTasks({raisedTask("NY-1", authGoal, "a"), raisedTask("NY-2", authGoal, "b"), raisedTask("NY-3", authGoal, "c"),
              raisedTask("BIL-1", "goal-billing", "d"), raisedTask("BIL-2", "goal-billing", "e"), raisedTask("BIL-3", "goal-billing", "f")});
    GoalOverviewView& page = overview();
    auto* grid = page.findChild<NeedsYouGrid*>();
    ASSERT_NE(grid, nullptr);
    const std::vector<std::string> before = page.ids(List::needsYou);
    ASSERT_EQ(before.size(), 3u);
    std::vector<NeedsYouCard*> cards;
    std::vector<QObject*> people;
    std::vector<QObject*> buttons;
    for (const std::string& id : before) {
        NeedsYouCard* card = grid->card(id);
        ASSERT_NE(card, nullptr) << id;
        cards.push_back(card);
        people.push_back(card->findChild<AvatarPair*>());
        buttons.push_back(&card->button());
    }

    page.setScope(GoalTaskScope{"goal-billing", GoalTaskFilter::everyone, state().taskSource().me()});
    settle();
    const std::vector<std::string> after = page.ids(List::needsYou);
    ASSERT_EQ(after.size(), 3u);
    for (std::size_t cell = 0; cell < after.size(); ++cell) {
        EXPECT_EQ(grid->card(after[cell]), cards[cell]) << "cell " << cell;
        EXPECT_EQ(cards[cell]->findChild<AvatarPair*>(), people[cell]) << "the same people are not made again";
        EXPECT_EQ(&cards[cell]->button(), buttons[cell]) << "the same action's button is not made again";
    }
}

// A card is drawn again when what it shows of itself changes, not on every change of the navigation.
TEST_F(GoalOverviewTest, ACardIsDrawnAgainOnlyWhenItsOwnFaceChanges)
{
    useTasks({raisedTask("NY-1", authGoal, "a"), raisedTask("NY-2", authGoal, "b")});
    GoalOverviewView& page = overview();
    auto* grid = page.findChild<NeedsYouGrid*>();
    ASSERT_NE(grid, nullptr);
    NeedsYouCard* card = grid->card("NY-1");
    ASSERT_NE(card, nullptr);
    state().navigation().setShowInspector(true);
    state().navigation().setSelectedTask("NY-2");
    settle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    Paints paints(*card);

    state().navigation().setSelectedTask("");
    settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0) << "another card's selection leaves this one as it was";

    state().navigation().setSelectedTask("NY-1");
    EXPECT_SOON(paints.count > 0) << "the card's own selection draws it again";
}

// The grouping of a goal left is taken up again on the way back only while no task changed in
// between: a task that moved while another goal showed stands in its new block.
TEST_F(GoalOverviewTest, GoingBackToAGoalShowsWhatChangedWhileAway)
{
    GoalOverviewView& page = overview();
    const std::vector<std::string> drafts = page.ids(List::drafts);
    ASSERT_FALSE(drafts.empty());
    const std::string moved = drafts.front();
    const GoalTaskScope auth = GoalTaskScope{authGoal, GoalTaskFilter::everyone, state().taskSource().me()};
    const GoalTaskScope billing = GoalTaskScope{"goal-billing", GoalTaskFilter::everyone, state().taskSource().me()};
    page.setScope(billing);
    settle();
    page.setScope(auth);
    settle();
    EXPECT_EQ(page.ids(List::drafts), drafts) << "nothing changed: the goal comes back as it was";

    page.setScope(billing);
    settle();
    state().demo().update(moved, [](ZezuzozTask& task) { task.state = TaskState::building; });
    settle();
    page.setScope(auth);
    settle();
    EXPECT_EQ(std::ranges::count(page.ids(List::drafts), moved), 0);
    EXPECT_EQ(std::ranges::count(page.ids(List::inMotion), moved), 1);
    EXPECT_EQ(page.lane(OverviewSection::inMotion).rows().ids(), page.ids(List::inMotion));
    EXPECT_EQ(state().navigation().navLayout().flat(), OverviewRules::keyboardOrder(page.grouping(), OverviewCollapse(page.collapsedRaw())));
}

// A task moving between blocks moves in the keyboard's order too.
TEST_F(GoalOverviewTest, TheKeyboardFollowsATaskMovingBetweenBlocks)
{
    GoalOverviewView& page = overview();
    const std::vector<std::string> drafts = page.ids(List::drafts);
    ASSERT_FALSE(drafts.empty());
    const auto order = [&page] { return OverviewRules::keyboardOrder(page.grouping(), OverviewCollapse(page.collapsedRaw())); };
    ASSERT_EQ(state().navigation().navLayout().flat(), order());
    const std::vector<std::string> before = order();

    state().demo().update(drafts.front(), [](ZezuzozTask& task) { task.state = TaskState::building; });
    settle();
    ASSERT_NE(order(), before);
    EXPECT_EQ(state().navigation().navLayout().flat(), order());
}

// A task moving from the drafts to the queue moves one row; the page, its other rows and its scroll stay.
TEST_F(GoalOverviewTest, ATaskMovingBetweenSectionsMovesOneRow)
{
    GoalOverviewView& page = overview(authGoal, {1200, 500});
    page.scroll().verticalScrollBar()->setValue(120);
    const int scrolled = page.scroll().verticalScrollBar()->value();
    const std::vector<std::string> drafts = rowIDs(page.lane(OverviewSection::drafts));
    ASSERT_FALSE(drafts.empty());
    const std::string moved = drafts.front();
    QSignalSpy removed(&page.lane(OverviewSection::drafts).rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&page.lane(OverviewSection::queue).rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&page.lane(OverviewSection::inMotion).rows(), &QAbstractItemModel::modelReset);
    QSignalSpy motionChanged(&page.lane(OverviewSection::inMotion).rows(), &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(page.dropOnQueue(moved));
    settle();
    EXPECT_EQ_SOON(removed.count(), 1);
    EXPECT_EQ_SOON(inserted.count(), 1);
    EXPECT_EQ_SOON(reset.count(), 0);
    EXPECT_EQ_SOON(motionChanged.count(), 0);
    EXPECT_EQ_SOON(rowIDs(page.lane(OverviewSection::queue)).back(), moved);
    EXPECT_EQ_SOON(page.scroll().verticalScrollBar()->value(), scrolled);
}

// A task update from the change stream places that one task again: a draft that starts building
// leaves the drafts lane as one row and joins the in-motion lane as one row; a new line of detail is
// one changed row. No lane is reset or laid out afresh, and the scroll stays.
TEST_F(GoalOverviewTest, AnUpdatedTaskMovesOrChangesItsOneRow)
{
    GoalOverviewView& page = overview(authGoal, {1200, 500});
    page.scroll().verticalScrollBar()->setValue(120);
    const int scrolled = page.scroll().verticalScrollBar()->value();
    std::vector<std::string> drafts = rowIDs(page.lane(OverviewSection::drafts));
    ASSERT_FALSE(drafts.empty());
    const std::string moved = drafts.front();
    std::vector<std::unique_ptr<QSignalSpy>> resets;
    for (OverviewSection section : {OverviewSection::drafts, OverviewSection::queue, OverviewSection::planning, OverviewSection::inMotion, OverviewSection::landed}) {
        resets.push_back(std::make_unique<QSignalSpy>(&page.lane(section).rows(), &QAbstractItemModel::modelReset));
        resets.push_back(std::make_unique<QSignalSpy>(&page.lane(section).rows(), &QAbstractItemModel::layoutChanged));
    }
    QSignalSpy removed(&page.lane(OverviewSection::drafts).rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&page.lane(OverviewSection::inMotion).rows(), &QAbstractItemModel::rowsInserted);
    state().demo().update(moved, [](ZezuzozTask& task) { task.state = TaskState::building; });
    settle();
    EXPECT_EQ_SOON(removed.count(), 1);
    EXPECT_EQ_SOON(inserted.count(), 1);
    drafts.erase(drafts.begin());
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::drafts)), drafts);
    const std::vector<std::string> motion = rowIDs(page.lane(OverviewSection::inMotion));
    EXPECT_NE(std::ranges::find(motion, moved), motion.end());

    QSignalSpy changed(&page.lane(OverviewSection::inMotion).rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy motionInserted(&page.lane(OverviewSection::inMotion).rows(), &QAbstractItemModel::rowsInserted);
    state().demo().update(motion.back(), [](ZezuzozTask& task) { task.detail = "Writing the last test"; });
    settle();
    ASSERT_EQ_SOON(changed.count(), 1);
    EXPECT_EQ_SOON(changed.front().front().value<QModelIndex>().row(), int(motion.size()) - 1);
    EXPECT_EQ_SOON(motionInserted.count(), 0);
    EXPECT_EQ_SOON(rowIDs(page.lane(OverviewSection::inMotion)), motion);
    for (const auto& spy : resets)
        EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(page.scroll().verticalScrollBar()->value(), scrolled);
}

// Rows are drawn once and blitted after: a renamed task's row is drawn afresh.
TEST_F(GoalOverviewTest, ARenamedTasksRowIsDrawnAfresh)
{
    GoalOverviewView& page = overview();
    OverviewLaneList& list = page.lane(OverviewSection::drafts).list();
    const auto drawn = [&list] {
        list.viewport()->repaint();
        return list.viewport()->grab().toImage();
    };
    const QImage before = drawn();
    state().demo().update(rowIDs(page.lane(OverviewSection::drafts)).front(), [](ZezuzozTask& task) { task.title = "A title of quite another length"; });
    settle();
    EXPECT_SOON(drawn() != before);
}

// Many tasks waiting: the grid stands for all of them, yet makes the cards only near the view, and
// more as the page scrolls to them.
TEST_F(GoalOverviewTest, TheNeedsYouGridMakesTheCardsNearTheViewOnly)
{
    std::vector<ZezuzozTask> tasks;
    for (int i = 0; i < 90; ++i) {
        tasks.push_back(statetest::sampleTask("HND-" + std::to_string(i), TaskState::building));
        tasks.back().hand = HandRaise{};
    }
    useTasks(std::move(tasks));
    GoalOverviewView& page = overview(authGoal, {1200, 600});
    ASSERT_EQ(page.ids(List::needsYou).size(), 90u);
    const auto made = [&page] { return page.findChildren<NeedsYouCard*>().size(); };
    EXPECT_GT(made(), 0);
    EXPECT_LT(made(), 90);
    const std::string last = page.ids(List::needsYou).back();
    const auto madeFor = [&page](const std::string& id) {
        const auto cards = page.findChildren<NeedsYouCard*>();
        return std::ranges::any_of(cards, [&id](const NeedsYouCard* card) { return card->waiting().id() == id; });
    };
    EXPECT_FALSE(madeFor(last));
    QScrollBar& bar = *page.scroll().verticalScrollBar();
    bar.setValue(bar.maximum());
    settle();
    EXPECT_SOON(madeFor(last));
}

// The Memory section lists the goal's memories under its header while it is open, from the goal's
// starting filter each time it opens; the goal's docs follow it.
TEST_F(GoalOverviewTest, TheMemorySectionHoldsTheMemoryListAndTheDocsFollow)
{
    GoalOverviewView& page = overview();
    EXPECT_TRUE(page.findChild<MemoryList*>(QStringLiteral("overview.memory.list")));
    EXPECT_TRUE(page.findChild<GoalDocsSection*>(QStringLiteral("overview.docs")));
    page.toggle(OverviewSection::memory);
    EXPECT_FALSE(page.findChild<MemoryList*>(QStringLiteral("overview.memory.list")));
    page.toggle(OverviewSection::memory);
    const MemoryList* list = page.findChild<MemoryList*>(QStringLiteral("overview.memory.list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->filter().scope, MemoryFilter::ScopeChoice::goal);
}

// Another goal's memories and docs are listed in the list and the section that stood there, and the
// way back lists the first goal's again.
TEST_F(GoalOverviewTest, AnotherGoalListsItsMemoriesAndDocsInTheSameWidgets)
{
    GoalOverviewView& page = overview();
    const QPointer<GoalDocsSection> docs = page.findChild<GoalDocsSection*>(QStringLiteral("overview.docs"));
    const QPointer<MemoryList> memories = page.findChild<MemoryList*>(QStringLiteral("overview.memory.list"));
    ASSERT_TRUE(docs);
    ASSERT_TRUE(memories);
    EXPECT_TRUE(docs->row("demo"));
    page.setScope(GoalTaskScope{"goal-billing", GoalTaskFilter::everyone, state().taskSource().me()});
    settle();
    ASSERT_TRUE(docs) << "the section is kept";
    EXPECT_TRUE(memories) << "the list is kept";
    EXPECT_EQ(page.findChildren<GoalDocsSection*>().size(), 1);
    EXPECT_EQ(page.findChildren<MemoryList*>().size(), 1);
    EXPECT_FALSE(docs->row("demo"));
    EXPECT_TRUE(docs->findChild<QWidget*>(QStringLiteral("goalDocs.none"))->isVisibleTo(docs));
    page.setScope(GoalTaskScope{authGoal, GoalTaskFilter::everyone, state().taskSource().me()});
    settle();
    EXPECT_TRUE(docs->row("demo"));
    EXPECT_FALSE(docs->findChild<QWidget*>(QStringLiteral("goalDocs.none"))->isVisibleTo(docs));
}

TEST_F(GoalOverviewTest, DropsTakeOnlyTheAppsOwnTypeAndUnfinishedTasksOfTheGoal)
{
    GoalOverviewView& page = overview();
    OverviewLane& queue = page.lane(OverviewSection::queue);
    const auto revision = state().taskSource().tasksRevision();
    EXPECT_FALSE(page.dropOnQueue("ATL-133")) << "merged";
    EXPECT_FALSE(page.dropOnQueue("ATL-145")) << "cancelled";
    EXPECT_FALSE(page.dropOnQueue("NOPE-1")) << "unknown";
    const ZezuzozTask* other = nullptr;
    for (const ZezuzozTask& task : state().taskSource().tasks())
        if (task.goalID != authGoal && task.state == TaskState::drafting)
            other = &task;
    ASSERT_TRUE(other);
    EXPECT_FALSE(page.dropOnQueue(other->id)) << "another goal's";
    EXPECT_FALSE(page.dropOnDrafts(page.ids(List::inMotion).front())) << "not a draft";
    EXPECT_EQ(state().taskSource().tasksRevision(), revision);
    // Text from elsewhere is never read as a task id.
    QMimeData plain;
    plain.setText(QString::fromStdString(page.ids(List::drafts).front()));
    EXPECT_EQ(BoardDrag::taskID(&plain), std::nullopt);
    ASSERT_TRUE(queue.laneDrop);
    EXPECT_TRUE(queue.laneDrop(page.ids(List::drafts).front(), false));
}

// A row's effort chip says, under the pointer, which effort the task is part of; the in-motion rows,
// which show progress, carry no chip.
TEST_F(GoalOverviewTest, AnEffortChipNamesItsEffortUnderThePointer)
{
    GoalOverviewView& page = overview();
    const std::string draft = page.ids(List::drafts).front();
    const std::string moving = page.ids(List::inMotion).front();
    state().operations().setEffort(draft, std::string("Checkout"));
    state().operations().setEffort(moving, std::string("Checkout"));
    settle();
    OverviewLaneList& list = page.lane(OverviewSection::drafts).list();
    auto* delegate = qobject_cast<OverviewRowDelegate*>(list.itemDelegate());
    ASSERT_TRUE(delegate);
    const QRect row = list.rowRect(draft);
    const std::optional<QRectF> chip = delegate->effortChipRect(row, *state().taskSource().task(draft));
    ASSERT_TRUE(chip);
    EXPECT_TRUE(QRectF(row).contains(*chip));
    const QPoint at = chip->center().toPoint();
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Part of the Checkout effort"));
    QToolTip::hideText();
    OverviewLaneList& inMotion = page.lane(OverviewSection::inMotion).list();
    auto* progress = qobject_cast<OverviewRowDelegate*>(inMotion.itemDelegate());
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->effortChipRect(inMotion.rowRect(moving), *state().taskSource().task(moving)), std::nullopt);
}

// A drop lands on a row through the platform's drop events: the app's own type only, ahead of that row.
TEST_F(GoalOverviewTest, ADraftDroppedOnADraftRowGoesAheadOfIt)
{
    GoalOverviewView& page = overview();
    OverviewLaneList& list = page.lane(OverviewSection::drafts).list();
    const std::vector<std::string> before = rowIDs(page.lane(OverviewSection::drafts));
    ASSERT_EQ(before.size(), 2u);
    const QPoint onFirst = list.visualRect(list.model()->index(0, 0)).center();
    const auto drop = [&](QMimeData* data) {
        QDragEnterEvent enter(onFirst, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list.viewport(), &enter);
        QDragMoveEvent move(onFirst, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list.viewport(), &move);
        QDropEvent dropped(onFirst, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list.viewport(), &dropped);
        settle();
        return dropped.isAccepted();
    };
    QMimeData plain;
    plain.setText(QString::fromStdString(before[1]));
    EXPECT_FALSE(drop(&plain));
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::drafts)), before);
    std::unique_ptr<QMimeData> own(BoardDrag::carrying(before[1]));
    EXPECT_TRUE(drop(own.get()));
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::drafts)), (std::vector<std::string>{before[1], before[0]}));
}

TEST_F(GoalOverviewTest, TheScriptedDemoLightsTheLaneAndDropsAMomentLater)
{
    GoalOverviewView& page = overview();
    const std::string draft = page.ids(List::drafts).front();
    state().script().post("GoalOverview.demo", QStringList{QStringLiteral("toggle"), QStringLiteral("Landed")});
    state().script().post("GoalOverview.demo", QStringList{QStringLiteral("dropqueue")});
    EXPECT_TRUE(page.lane(OverviewSection::landed).folded());
    state().script().post("GoalOverview.demo", QStringList{QStringLiteral("toggle"), QStringLiteral("landed")});
    EXPECT_FALSE(page.lane(OverviewSection::landed).folded());
    state().script().post("GoalOverview.demo", QStringList{QStringLiteral("dropqueue"), QString::fromStdString(draft)});
    EXPECT_TRUE(page.lane(OverviewSection::queue).targeted());
    QTRY_VERIFY_WITH_TIMEOUT(state().taskSource().task(draft)->queued, 5000);
    settle();
    EXPECT_SOON(!page.lane(OverviewSection::queue).targeted());
    EXPECT_EQ_SOON(rowIDs(page.lane(OverviewSection::queue)).back(), draft);
}

TEST_F(GoalOverviewTest, LiveDropsSendTheQueueAndDraftMessages)
{
    auto first = livetest::snapshot();
    first.tasks.push_back(livetest::task("t3"));
    first.tasks.push_back(livetest::task("t4"));
    first.tasks.back().state = Wire::TaskState::merged;
    goLiveWith(first);
    GoalOverviewView& page = overview("g1");
    ASSERT_EQ(rowIDs(page.lane(OverviewSection::drafts)), (std::vector<std::string>{"t1", "t3"}));
    EXPECT_TRUE(page.dropOnDrafts("t1"));
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.rankDraft","id":"t1"})"));
    EXPECT_FALSE(page.dropOnQueue("t4"));
    EXPECT_FALSE(page.dropOnQueue("t2"));
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_TRUE(page.dropOnQueue("t3"));
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.queue","id":"t3"})"));
}

// A burst of task changes while the person holds a row's menu open leaves the menu and its row.
TEST_F(GoalOverviewTest, UpdatesKeepAnOpenMenu)
{
    GoalOverviewView& page = overview();
    OverviewLaneList& list = page.lane(OverviewSection::drafts).list();
    const std::string held = rowIDs(page.lane(OverviewSection::drafts)).front();
    QContextMenuEvent event(QContextMenuEvent::Mouse, list.visualRect(list.model()->index(0, 0)).center(),
                            list.viewport()->mapToGlobal(list.visualRect(list.model()->index(0, 0)).center()));
    QCoreApplication::sendEvent(list.viewport(), &event);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu);
    for (const std::string& id : page.ids(List::inMotion))
        state().demo().update(id, [](ZezuzozTask& changed) { changed.detail = "Burst"; });
    settle();
    EXPECT_EQ_SOON(QApplication::activePopupWidget(), menu);
    EXPECT_EQ_SOON(rowIDs(page.lane(OverviewSection::drafts)).front(), held);
    menu->close();
}

} // namespace overviewviewtest
