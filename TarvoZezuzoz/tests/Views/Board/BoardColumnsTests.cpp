#include "BoardFixture.h"

#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QFont>

#include <functional>

namespace boardtest {
namespace {

class BoardColumnsTest : public BoardFixture {};

std::vector<std::string> shownKeys(BoardColumns& board)
{
    std::vector<std::string> keys;
    for (BoardColumnView* view : board.shownColumns())
        keys.push_back(Board::columnKey(view->column()));
    return keys;
}

TEST_F(BoardColumnsTest, EveryTaskOfTheGoalLandsInItsColumn)
{
    auto reviewing = sampleTask("R-1", TaskState::reviewing);
    reviewing.hand = HandRaise{};
    useTasks({draftTask("D-2", 2), queuedTask("Q-1", TaskState::reviewing, 1), sampleTask("B-1", TaskState::building), draftTask("D-1", 1),
              reviewing, sampleTask("O-1", TaskState::building, "Billing v2")});
    board();
    EXPECT_EQ(shownIDs(ColumnID::of(TaskState::drafting)), (std::vector<std::string>{"D-1", "D-2"}));
    EXPECT_EQ(shownIDs(ColumnID::queued()), (std::vector<std::string>{"Q-1"}));
    EXPECT_EQ(shownIDs(ColumnID::of(TaskState::building)), (std::vector<std::string>{"B-1"}));
    EXPECT_EQ(shownIDs(ColumnID::of(TaskState::reviewing)), (std::vector<std::string>{"R-1"})) << "a raised hand keeps it in review";
    EXPECT_EQ(column(ColumnID::of(TaskState::building)).countLabel().text(), QStringLiteral("1"));
    EXPECT_EQ(shownKeys(board()).size(), Board::columnCount);
}

TEST_F(BoardColumnsTest, EmptyColumnsShowRailsAndTheQueueItsPlaceholder)
{
    useTasks({sampleTask("B-1", TaskState::building)});
    board();
    EXPECT_TRUE(column(ColumnID::of(TaskState::drafting)).showsRail());
    EXPECT_FALSE(column(ColumnID::of(TaskState::drafting)).takesDrops()) << "an empty drafting rail takes no drops";
    EXPECT_FALSE(column(ColumnID::queued()).showsRail());
    EXPECT_TRUE(column(ColumnID::queued()).takesDrops());
    EXPECT_EQ(column(ColumnID::queued()).countLabel().text(), QStringLiteral("0"));
    EXPECT_TRUE(column(ColumnID::queued()).findChild<QWidget*>(QStringLiteral("QueuePlaceholder"))->isVisibleTo(&board()));
    EXPECT_FALSE(column(ColumnID::of(TaskState::building)).showsRail());
}

TEST_F(BoardColumnsTest, HidingEmptyColumnsLeavesTheFullOnesInBoardOrder)
{
    useTasks({sampleTask("M-1", TaskState::merged), sampleTask("B-1", TaskState::backlog)});
    state().preferences().setBoardHidesEmptyColumns(true);
    board();
    settle();
    EXPECT_EQ_SOON(shownKeys(board()), (std::vector<std::string>{"backlog", "merged"}));
    EXPECT_EQ_SOON(state().navigation().navLayout(), TaskKeyNav::Layout::board({{"B-1"}, {"M-1"}}));
    state().preferences().setBoardHidesEmptyColumns(false);
    settle();
    EXPECT_EQ_SOON(shownKeys(board()).size(), Board::columnCount);
}

TEST_F(BoardColumnsTest, AFeedUpdateChangesRowsAndNeverResets)
{
    useTasks({sampleTask("B-1", TaskState::building), sampleTask("B-2", TaskState::building), sampleTask("P-1", TaskState::planning)});
    board();
    const auto resets = countResets();
    state().demo().update("B-2", [](ZezuzozTask& task) { task.title = "Renamed"; });
    state().demo().update("P-1", [](ZezuzozTask& task) { task.state = TaskState::building; });
    settle();
    EXPECT_EQ_SOON(shownIDs(ColumnID::of(TaskState::building)), (std::vector<std::string>{"B-1", "B-2", "P-1"}));
    EXPECT_SOON(shownIDs(ColumnID::of(TaskState::planning)).empty());
    EXPECT_EQ_SOON(column(ColumnID::of(TaskState::building)).page().task(column(ColumnID::of(TaskState::building)).page().index(1))->title, "Renamed");
    EXPECT_EQ_SOON(*resets, 0);
}

TEST_F(BoardColumnsTest, ALoweredHandMovesAReadyReviewToPendingMerge)
{
    auto review = sampleTask("R-1", TaskState::reviewing);
    review.hand = HandRaise{};
    for (const char* reviewer : {"ana", "ben", "cy", "dee"})
        review.reviews.push_back(Agent{.name = reviewer});
    useTasks({review});
    board();
    ASSERT_EQ(shownIDs(ColumnID::of(TaskState::reviewing)), (std::vector<std::string>{"R-1"}));
    state().demo().update("R-1", [](ZezuzozTask& task) { task.hand.reset(); });
    settle();
    // The sample policy decides whether the review may merge itself; either way the board agrees
    // with the shared rule.
    const bool waitsForAPerson = !state().operations().mergeGate(*state().taskSource().task("R-1")).autoMerge;
    const ColumnID expected = waitsForAPerson ? ColumnID::pendingMerge() : ColumnID::of(TaskState::reviewing);
    EXPECT_EQ(shownIDs(expected), (std::vector<std::string>{"R-1"}));
    EXPECT_EQ(column(expected).total(), 1u);
}

TEST_F(BoardColumnsTest, OnlyTheScopesTasksShowAndMineByLogin)
{
    auto mine = sampleTask("B-1", TaskState::building);
    mine.owner = state().taskSource().me();
    auto theirs = sampleTask("B-2", TaskState::building);
    theirs.owner.name = state().taskSource().me().name;
    theirs.owner.github = "someone-else";
    useTasks({mine, theirs});
    board();
    EXPECT_EQ(shownIDs(ColumnID::of(TaskState::building)), (std::vector<std::string>{"B-1", "B-2"}));
    state().preferences().setGoalTaskFilter(GoalTaskFilter::mine);
    board().setScope(state().preferences().goalTaskScope(sampleGoal));
    EXPECT_EQ(shownIDs(ColumnID::of(TaskState::building)), (std::vector<std::string>{"B-1"}));
}

TEST_F(BoardColumnsTest, TheKeyboardGridFollowsTheVisibleCards)
{
    auto tasks = manyTasks("B-", TaskState::building, 45);
    tasks.push_back(draftTask("D-1", 1));
    useTasks(tasks);
    board();
    settle();
    const auto& grid = state().navigation().navLayout();
    ASSERT_TRUE(grid.isBoard);
    ASSERT_EQ(grid.columns.size(), Board::columnCount);
    EXPECT_EQ(grid.columns[1], (std::vector<std::string>{"D-1"}));
    EXPECT_EQ(grid.columns[5].size(), 40u) << "hidden cards are out of the keyboard's reach";
    EXPECT_FALSE(state().navigation().navPrimary);
    dropBoard();
    EXPECT_TRUE(state().navigation().navLayout().flat().empty()) << "the grid goes with the board";
}

TEST_F(BoardColumnsTest, ABoardOffScreenLeavesTheGridToTheViewShown)
{
    useTasks({sampleTask("B-1", TaskState::building)});
    board().hide();
    const TaskKeyNav::Layout other = TaskKeyNav::Layout::list({"X-1"});
    state().navigation().setNavLayout(other);
    state().demo().update("B-1", [](ZezuzozTask& task) { task.state = TaskState::merged; });
    settle();
    EXPECT_EQ_SOON(state().navigation().navLayout(), other);
    board().show();
    settle();
    EXPECT_EQ_SOON(state().navigation().navLayout().flat(), (std::vector<std::string>{"B-1"}));
}

TEST_F(BoardColumnsTest, AGoneBoardLeavesAnotherViewsGridAlone)
{
    useTasks({sampleTask("B-1", TaskState::building)});
    board();
    settle();
    // Another navigable view shows after the board did, and registers its own rows.
    QWidget otherView;
    TaskKeyboardNav otherNav(state(), otherView);
    const TaskKeyNav::Layout other = TaskKeyNav::Layout::list({"X-1"});
    otherNav.setLayout(other);
    otherView.show();
    dropBoard();
    EXPECT_EQ(state().navigation().navLayout(), other);
}

TEST_F(BoardColumnsTest, TheCursorBringsItsCardIntoView)
{
    auto tasks = manyTasks("M-", TaskState::merged, 30);
    for (const TaskState state : {TaskState::backlog, TaskState::drafting, TaskState::planning, TaskState::building})
        tasks.push_back(sampleTask("S-" + std::to_string(static_cast<int>(state)), state));
    useTasks(tasks);
    board(narrow);
    settle();
    state().navigation().setKeyboardCursor("M-30");
    settle();
    BoardColumnView& merged = column(ColumnID::of(TaskState::merged));
    const QRect inBoard(merged.mapTo(&board().scrollArea(), QPoint(0, 0)), merged.size());
    EXPECT_TRUE(board().scrollArea().viewport()->geometry().intersects(inBoard)) << "the board scrolled to the column";
    const QRect card = merged.cards().cardRect("M-30");
    EXPECT_TRUE(merged.cards().viewport()->rect().intersects(card)) << "the column scrolled to the card";
}

struct FollowRow {
    const char* name;
    std::optional<std::string> cursor;
    std::size_t shown;
};

class BoardKeyboardFollowTest : public BoardFixture, public ::testing::WithParamInterface<FollowRow> {};

TEST_P(BoardKeyboardFollowTest, TheCursorOnTheLastCardOpensTheNextPage)
{
    useTasks(manyTasks("B-", TaskState::building, 100));
    board();
    state().navigation().setKeyboardCursor("B-1");
    state().navigation().setKeyboardCursor(GetParam().cursor);
    settle();
    EXPECT_EQ_SOON(column(ColumnID::of(TaskState::building)).page().page().visible, GetParam().shown);
    EXPECT_EQ_SOON(state().navigation().navLayout().columns[5].size(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardKeyboardFollowTest,
                         ::testing::Values(FollowRow{"fortieth", "B-40", 80}, FollowRow{"thirtyNinth", "B-39", 40}, FollowRow{"none", std::nullopt, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardColumnsTest, AnotherFilterStartsThePagesOverAndTheSameScopeKeepsThem)
{
    useTasks(manyTasks("B-", TaskState::building, 100));
    board();
    state().navigation().setKeyboardCursor("B-40");
    settle();
    ASSERT_EQ_SOON(column(ColumnID::of(TaskState::building)).page().page().visible, 80u);
    board().setScope(state().preferences().goalTaskScope(sampleGoal));
    settle();
    EXPECT_EQ_SOON(column(ColumnID::of(TaskState::building)).page().page().visible, 80u) << "the same goal and filter keep the pages";
    state().preferences().setGoalTaskFilter(GoalTaskFilter::mine);
    board().setScope(state().preferences().goalTaskScope(sampleGoal));
    state().preferences().setGoalTaskFilter(GoalTaskFilter::everyone);
    board().setScope(state().preferences().goalTaskScope(sampleGoal));
    settle();
    EXPECT_EQ_SOON(column(ColumnID::of(TaskState::building)).page().page().visible, 40u);
    EXPECT_SOON(board().limits().empty());
}

TEST_F(BoardColumnsTest, TheRightEdgeFadesWhileMoreColumnsLieBeyond)
{
    Motion::shared().setReduced(true);
    useTasks(manyTasks("B-", TaskState::building, 3));
    board(narrow);
    settle();
    EXPECT_SOON(board().fadesTrailingEdge());
    EXPECT_SOON(board().findChild<QWidget*>(QStringLiteral("BoardColumns.fade"))->isVisible());
    QScrollBar* bar = board().scrollArea().horizontalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_SOON(!board().fadesTrailingEdge());
    EXPECT_SOON(!board().findChild<QWidget*>(QStringLiteral("BoardColumns.fade"))->isVisible());
    Motion::shared().setReduced(false);
}

// Every row of every column shown as tall as its card built now at the width it shows at.
testing::AssertionResult rowsAreAsTallAsTheirCards(const AppState& state, BoardColumns& board)
{
    for (BoardColumnView* view : board.shownColumns()) {
        ColumnCards& list = view->cards();
        const int width = list.viewport()->width();
        for (int row = 0; row < static_cast<int>(view->page().page().visible); ++row) {
            const QModelIndex index = view->page().index(row);
            const ZezuzozTask& task = *view->page().task(index);
            const BoardCard card(state, task, Board::cardRole(view->column(), static_cast<std::size_t>(row), task));
            if (list.visualRect(index).height() != card.rowHeight(width, row))
                return testing::AssertionFailure() << Board::columnKey(view->column()) << " row " << row << " (" << task.id << ") is "
                                                   << list.visualRect(index).height() << " tall, its card " << card.rowHeight(width, row);
        }
    }
    return testing::AssertionSuccess();
}

// What a picture of the board shows: the rows as laid out when it is drawn.
TEST_F(BoardColumnsTest, EveryRowIsAsTallAsItsCardAtTheWidthShown)
{
    board();
    board().grab();
    EXPECT_TRUE(rowsAreAsTallAsTheirCards(state(), board()));
}

// Boards share the heights they measured, so a board made again (another goal opened, the board
// layout chosen again) starts from them: each change a card's height follows, made while no board
// shows, gives the next board's card the height it has now.
TEST_F(BoardColumnsTest, ABoardMadeAgainShowsTheHeightsCardsHaveNow)
{
    const QFont appFont = QApplication::font();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"a title that wraps", [this] {
             state().demo().update("A-1", [](ZezuzozTask& task) { task.title = "Make the export of every report finish under load, and say which one failed and why"; });
         }},
        {"an origin line", [this] { state().demo().update("A-2", [](ZezuzozTask& task) { task.scoutedFrom = "T-12#3"; }); }},
        {"a wider font", [&appFont] {
             QFont wider = appFont;
             wider.setLetterSpacing(QFont::AbsoluteSpacing, 3);
             QApplication::setFont(wider);
         }},
        {"a short title again", [this] { state().demo().update("A-1", [](ZezuzozTask& task) { task.title = "Short"; }); }},
    };
    std::vector<ZezuzozTask> tasks = manyTasks("A-", TaskState::building, 6);
    tasks[0].title = "Short";
    useTasks(tasks);
    board();
    board().grab();
    ASSERT_TRUE(rowsAreAsTallAsTheirCards(state(), board()));
    for (const Step& step : steps) {
        dropBoard();
        step.change();
        board();
        board().grab();
        EXPECT_TRUE(rowsAreAsTallAsTheirCards(state(), board())) << step.name;
    }
    QApplication::setFont(appFont);
}

TEST_F(BoardColumnsTest, TheCancelledColumnIsFaded)
{
    useTasks({sampleTask("C-1", TaskState::cancelled)});
    board();
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(column(ColumnID::of(TaskState::cancelled)).graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.7);
    EXPECT_EQ(column(ColumnID::of(TaskState::building)).graphicsEffect(), nullptr);
}

} // namespace
} // namespace boardtest
