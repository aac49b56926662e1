#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Views/Board/BoardDrag.h>
#include <TarvoZezuzoz/Views/Goal/GoalView.h>
#include <TarvoZezuzoz/Views/GoalOverview/GoalOverviewView.h>
#include <TarvoZezuzoz/Views/GoalOverview/NeedsYouCard.h>
#include <TarvoZezuzoz/Views/GoalOverview/OverviewLane.h>
#include <TarvoZezuzoz/Views/GoalOverview/OverviewRowsModel.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace overviewviewtest {

using namespace std::chrono_literals;

const std::string authGoal = "goal-auth";

std::vector<std::string> rowIDs(const OverviewLane& lane)
{
    std::vector<std::string> ids;
    for (const ZezuzozTask& task : lane.rows().tasks())
        ids.push_back(task.id);
    return ids;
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
    state().setLayout(GoalLayout::overview);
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
    const GoalOverviewSections& sections = page.sections();
    EXPECT_FALSE(sections.isEmpty());
    std::vector<std::string> drafts;
    for (const auto& task : sections.drafts)
        drafts.push_back(task.id);
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::drafts)), drafts);
    EXPECT_EQ(page.lane(OverviewSection::inMotion).rows().tasks().size(), sections.inMotion.size());
    const auto cards = page.findChildren<NeedsYouCard*>();
    EXPECT_EQ(cards.size(), qsizetype(sections.needsYou.size()));
    // Nothing stored: the recently-landed block starts folded.
    EXPECT_TRUE(page.lane(OverviewSection::landed).folded());
}

TEST_F(GoalOverviewTest, RendersWideAndNarrowInBothSchemes)
{
    for (const auto& [name, pageSize] : {std::pair{"goal-overview-wide", QSize(1400, 1100)}, std::pair{"goal-overview-narrow", QSize(760, 1400)}}) {
        const QSize size = pageSize;
        state().windowResized(size.width() > 1000 ? size.width() + state().sidebarSpace() : size.width());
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
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(motionChanged.count(), 0);
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::queue)).back(), moved);
    EXPECT_EQ(page.scroll().verticalScrollBar()->value(), scrolled);
}

TEST_F(GoalOverviewTest, DropsTakeOnlyTheAppsOwnTypeAndUnfinishedTasksOfTheGoal)
{
    GoalOverviewView& page = overview();
    OverviewLane& queue = page.lane(OverviewSection::queue);
    const auto revision = state().tasksRevision();
    EXPECT_FALSE(page.dropOnQueue("ATL-133")) << "merged";
    EXPECT_FALSE(page.dropOnQueue("ATL-145")) << "cancelled";
    EXPECT_FALSE(page.dropOnQueue("NOPE-1")) << "unknown";
    const ZezuzozTask* other = nullptr;
    for (const ZezuzozTask& task : state().tasks())
        if (task.goalID != authGoal && task.state == TaskState::drafting)
            other = &task;
    ASSERT_TRUE(other);
    EXPECT_FALSE(page.dropOnQueue(other->id)) << "another goal's";
    EXPECT_FALSE(page.dropOnDrafts(page.sections().inMotion.front().id)) << "not a draft";
    EXPECT_EQ(state().tasksRevision(), revision);
    // Text from elsewhere is never read as a task id.
    QMimeData plain;
    plain.setText(QString::fromStdString(page.sections().drafts.front().id));
    EXPECT_EQ(BoardDrag::taskID(&plain), std::nullopt);
    ASSERT_TRUE(queue.laneDrop);
    EXPECT_TRUE(queue.laneDrop(page.sections().drafts.front().id, false));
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
    const std::string draft = page.sections().drafts.front().id;
    state().postDemo("GoalOverview.demo", QStringList{QStringLiteral("toggle"), QStringLiteral("Landed")});
    state().postDemo("GoalOverview.demo", QStringList{QStringLiteral("dropqueue")});
    EXPECT_TRUE(page.lane(OverviewSection::landed).folded());
    state().postDemo("GoalOverview.demo", QStringList{QStringLiteral("toggle"), QStringLiteral("landed")});
    EXPECT_FALSE(page.lane(OverviewSection::landed).folded());
    state().postDemo("GoalOverview.demo", QStringList{QStringLiteral("dropqueue"), QString::fromStdString(draft)});
    EXPECT_TRUE(page.lane(OverviewSection::queue).targeted());
    QTRY_VERIFY_WITH_TIMEOUT(state().task(draft)->queued, 5000);
    settle();
    EXPECT_FALSE(page.lane(OverviewSection::queue).targeted());
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::queue)).back(), draft);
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
    for (const ZezuzozTask& task : page.sections().inMotion)
        state().update(task.id, [](ZezuzozTask& changed) { changed.detail = "Burst"; });
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    EXPECT_EQ(rowIDs(page.lane(OverviewSection::drafts)).front(), held);
    menu->close();
}

} // namespace overviewviewtest
