#include "BoardFixture.h"
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <TarvoZezuzoz/State/ScriptPlayer.h>

namespace boardtest {
namespace {

class BoardPagingTest : public BoardFixture {
protected:
    const ColumnID building = ColumnID::of(TaskState::building);

    // A short board, so a page of cards outgrows its column and the footer starts out of view.
    void shortBoard(int tasks)
    {
        useTasks(manyTasks("B-", TaskState::building, tasks));
        board(QSize(1500, 400));
        settle();
    }

    ColumnPageFooter* footer() { return cards(building).footer(); }

    void scrollToEnd()
    {
        QScrollBar* bar = cards(building).verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
    }

    std::size_t shown() { return column(building).page().page().visible; }
};

TEST_F(BoardPagingTest, AFullPageShowsNoFooterAndOneMoreCardShowsIt)
{
    shortBoard(40);
    EXPECT_EQ(footer(), nullptr);
    useTasks(manyTasks("B-", TaskState::building, 41));
    settle();
    ASSERT_SOON(footer() != nullptr);
    EXPECT_EQ_SOON(footer()->text(), QStringLiteral("Showing 40 of 41"));
    EXPECT_EQ_SOON(shown(), 40u);
}

TEST_F(BoardPagingTest, TheFooterOutOfViewWaitsAndInViewAsksForTheNextPage)
{
    shortBoard(95);
    ASSERT_NE(footer(), nullptr);
    EXPECT_FALSE(footer()->isInView());
    clock.advance(1s);
    settle();
    EXPECT_EQ_SOON(shown(), 40u) << "a footer nobody scrolled to asks for nothing";
    scrollToEnd();
    ASSERT_TRUE(footer()->isInView());
    clock.advance(ColumnPageFooter::nextPageDelay - 1ms);
    settle();
    EXPECT_EQ_SOON(shown(), 40u);
    clock.advance(1ms);
    settle();
    EXPECT_EQ_SOON(shown(), 80u);
    EXPECT_EQ_SOON(footer()->text(), QStringLiteral("Showing 80 of 95")) << "a new footer for the new page";
}

TEST_F(BoardPagingTest, AFooterScrolledAwayBeforeItsDelayAsksForNothing)
{
    shortBoard(95);
    scrollToEnd();
    ASSERT_TRUE(footer()->isWaiting());
    cards(building).verticalScrollBar()->setValue(0);
    settle();
    EXPECT_SOON(!footer()->isWaiting());
    clock.advance(1s);
    settle();
    EXPECT_EQ_SOON(shown(), 40u);
}

TEST_F(BoardPagingTest, AColumnKeepsGrowingWhileItsEndStaysInView)
{
    useTasks(manyTasks("B-", TaskState::building, 95));
    board(QSize(1500, 400));
    ColumnCards& list = cards(building);
    for (int page = 0; page < 3 && list.footer(); ++page) {
        scrollToEnd();
        clock.advance(ColumnPageFooter::nextPageDelay);
        settle();
    }
    EXPECT_EQ(shown(), 95u);
    EXPECT_EQ(list.footer(), nullptr) << "every card shows, so no footer";
}

TEST_F(BoardPagingTest, ShowAllShowsEveryCardAtOnce)
{
    shortBoard(95);
    scrollToEnd();
    QTest::mouseClick(&footer()->showAll(), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(shown(), 95u);
    EXPECT_EQ_SOON(footer(), nullptr);
    EXPECT_EQ_SOON(board().limits().limit(building), 95u);
    clock.advance(1s);
    settle();
    EXPECT_EQ_SOON(shown(), 95u);
}

TEST_F(BoardPagingTest, TasksThatComeAndGoKeepThePageLength)
{
    shortBoard(45);
    auto tasks = manyTasks("B-", TaskState::building, 45);
    tasks.insert(tasks.begin(), sampleTask("B-0", TaskState::building));
    useTasks(tasks);
    EXPECT_EQ(shownIDs(building).front(), "B-0");
    EXPECT_EQ(shownIDs(building).size(), 40u);
    EXPECT_EQ(footer()->text(), QStringLiteral("Showing 40 of 46"));
    tasks.erase(tasks.begin(), tasks.begin() + 10);
    useTasks(tasks);
    EXPECT_EQ(shownIDs(building).size(), 36u);
    EXPECT_EQ(footer(), nullptr);
}

// The footer's widget is the column's while it pages, through another goal too: only its words change.
TEST_F(BoardPagingTest, AnotherGoalKeepsTheFooterWithThatGoalsPage)
{
    auto tasks = manyTasks("B-", TaskState::building, 45);
    for (int i = 1; i <= 50; ++i)
        tasks.push_back(sampleTask("O-" + std::to_string(i), TaskState::building, "Billing v2"));
    useTasks(tasks);
    board(QSize(1500, 400));
    settle();
    const QPointer<ColumnPageFooter> first = footer();
    ASSERT_NE(first, nullptr);
    const QPersistentModelIndex card = column(building).page().index(0);
    board().setScope(state().preferences().goalTaskScope("goal-billing"));
    settle();
    EXPECT_FALSE(card.isValid()) << "another goal's cards are other rows";
    EXPECT_EQ_SOON(footer(), first.data());
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ_SOON(first->text(), QStringLiteral("Showing 40 of 50"));
    EXPECT_EQ(first->findChild<ThemedLabel*>(QStringLiteral("ColumnPageFooter.text"))->text(), QStringLiteral("Showing 40 of 50")) << "the words shown";
    EXPECT_EQ(shownIDs(building).front(), "O-1");
    scrollToEnd();
    clock.advance(ColumnPageFooter::nextPageDelay);
    settle();
    EXPECT_EQ_SOON(shown(), 50u) << "the kept footer still asks for the next page";
}

TEST_F(BoardPagingTest, APageThatChangesWhileItsFooterWaitsWaitsItsOwnDelay)
{
    shortBoard(95);
    scrollToEnd();
    ASSERT_TRUE(footer()->isWaiting());
    clock.advance(ColumnPageFooter::nextPageDelay - 50ms);
    useTasks(manyTasks("B-", TaskState::building, 96));
    settle();
    ASSERT_EQ_SOON(footer()->text(), QStringLiteral("Showing 40 of 96"));
    clock.advance(100ms);
    settle();
    EXPECT_EQ_SOON(shown(), 40u) << "the new page's delay started when it came";
    clock.advance(ColumnPageFooter::nextPageDelay);
    settle();
    EXPECT_EQ_SOON(shown(), 80u);
}

TEST_F(BoardPagingTest, TheDemoScrollTakesEveryColumnToItsBottom)
{
    Motion::shared().setReduced(true);
    shortBoard(30);
    state().script().post(std::string(ColumnCards::demoScrollName));
    settle();
    QScrollBar* bar = cards(building).verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    Motion::shared().setReduced(false);
}

} // namespace
} // namespace boardtest
