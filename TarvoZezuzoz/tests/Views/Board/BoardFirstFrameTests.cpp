#include "BoardFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <algorithm>
#include <functional>
#include <map>

namespace boardtest {
namespace {

// Counts the paints of each watched widget.
class PaintCounter final : public QObject {
public:
    void watch(QWidget& widget) { widget.installEventFilter(this); }
    int paints(const QWidget& widget) const
    {
        const auto found = m_paints.find(&widget);
        return found == m_paints.end() ? 0 : found->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return false;
    }

private:
    std::map<const QObject*, int> m_paints;
};

class BoardFirstFrameTest : public BoardFixture {
protected:
    // Long columns that scroll and short ones that do not, none with a card that moves by itself
    // (whose redraws would count as paints).
    void SetUp() override
    {
        std::vector<ZezuzozTask> tasks = manyTasks("B-", TaskState::building, 30);
        for (ZezuzozTask& task : manyTasks("R-", TaskState::reviewing, 12))
            tasks.push_back(std::move(task));
        tasks.push_back(sampleTask("K-1", TaskState::backlog));
        tasks.push_back(sampleTask("M-1", TaskState::merged));
        useTasks(tasks);
    }

    std::vector<ColumnCards*> shownCards(const BoardColumns& board)
    {
        std::vector<ColumnCards*> shown;
        for (BoardColumnView* view : board.shownColumns())
            if (!view->showsRail() && !view->cards().viewport()->visibleRegion().isEmpty())
                shown.push_back(&view->cards());
        return shown;
    }
};

// A board that comes on screen draws each column's cards once: the columns lay out their cards, and
// the row its columns, before the first frame, rather than each on a turn of its own with the whole
// board drawn again after each.
TEST_F(BoardFirstFrameTest, ABoardComingOnScreenDrawsEachColumnOnce)
{
    struct Case {
        const char* name;
        bool windowShownFirst;
    };
    for (const Case& sample : {Case{"as a window of its own", false}, Case{"into a window already on screen", true}}) {
        QWidget window;
        window.resize(wide);
        window.setPalette(Theme::palette(Scheme::light));
        auto* board = new BoardColumns(state(), &window);
        board->resize(wide);
        board->setScope(state().preferences().goalTaskScope(sampleGoal));
        PaintCounter counter;
        for (const ColumnID& id : Board::orderedColumns())
            counter.watch(*board->column(id).cards().viewport());
        if (sample.windowShownFirst) {
            board->hide();
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << sample.name;
            board->show();
        } else {
            window.show();
        }
        ASSERT_SOON(shownCards(*board).size() >= 3 && std::ranges::all_of(shownCards(*board), [&](const ColumnCards* cards) {
                        return counter.paints(*cards->viewport()) > 0;
                    }))
            << sample.name;
        QCoreApplication::processEvents();
        board->flush();
        QCoreApplication::processEvents();
        for (const ColumnCards* cards : shownCards(*board))
            EXPECT_EQ(counter.paints(*cards->viewport()), 1)
                << sample.name << ": " << Board::columnKey(cards->page().column().column()) << " drawn more than once";
    }
}

// Before a new goal page is first drawn, the board draws the cards of each column in view aside, one
// column a call, so that what they keep is made then; columns beyond the edge are left for their
// first scroll into view.
TEST_F(BoardFirstFrameTest, ReadyingDrawsEachColumnInViewOnceAColumnACall)
{
    BoardColumns& shown = board(narrow);
    const std::vector<ColumnCards*> inView = shownCards(shown);
    ASSERT_GE(inView.size(), 2u);
    PaintCounter counter;
    for (const ColumnID& id : Board::orderedColumns())
        counter.watch(*shown.column(id).cards().viewport());
    std::size_t readied = 0;
    while (shown.readyNextColumn()) {
        ++readied;
        ASSERT_LE(readied, Board::columnCount) << "readying never ends";
    }
    EXPECT_EQ(readied, inView.size());
    EXPECT_FALSE(shown.readyNextColumn()) << "a board readies once";
    for (const ColumnID& id : Board::orderedColumns()) {
        const ColumnCards& cards = shown.column(id).cards();
        EXPECT_EQ(counter.paints(*cards.viewport()), std::ranges::count(inView, &cards) ? 1 : 0) << Board::columnKey(id);
    }
    ASSERT_LT(inView.size(), std::ranges::count_if(shown.shownColumns(), [](const BoardColumnView* view) { return !view->showsRail(); }))
        << "a column with cards lies beyond the edge";
}

// The cards draw the keyboard cursor's ring and the selection: a change of either draws the column
// that shows the card again.
TEST_F(BoardFirstFrameTest, TheCursorAndTheSelectionDrawTheirColumnAgain)
{
    struct Case {
        const char* name;
        std::function<void(AppState&)> change;
    };
    const std::vector<Case> cases{
        {"the cursor onto a card", [](AppState& state) { state.navigation().setKeyboardCursor("B-2"); }},
        {"the cursor gone", [](AppState& state) { state.navigation().setKeyboardCursor(std::nullopt); }},
        {"a card selected in the inspector", [](AppState& state) {
             state.navigation().setSelectedTask("B-3");
             state.navigation().setShowInspector(true);
         }},
        {"the inspector closed", [](AppState& state) { state.navigation().setShowInspector(false); }},
    };
    PaintCounter counter;
    QWidget& shown = *cards(ColumnID::of(TaskState::building)).viewport();
    counter.watch(shown);
    for (const Case& sample : cases) {
        const int before = counter.paints(shown);
        sample.change(state());
        EXPECT_SOON(counter.paints(shown) > before) << sample.name;
    }
}

} // namespace
} // namespace boardtest
