#include "BoardFixture.h"
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace boardtest {
namespace {

// A column whose page outgrows it, its cards of one to four title lines in an order that no
// estimate from the cards above would guess: only the cards near what shows are measured, and a
// card that shows always has its measured height, wherever a person scrolls.
class ColumnCardsMeasuringTest : public BoardFixture {
protected:
    const ColumnID building = ColumnID::of(TaskState::building);
    static constexpr QSize shortBoard{1500, 620};

    void SetUp() override
    {
        const std::vector<std::string> titles{
            "Fix the login",
            "Make the export of every report finish under load and say which one failed",
            "Add retries",
            "Move the session store to the new cluster, keep the old one readable until every client has moved over, then drop it",
            "Speed up the search",
            "Show the proof of each criterion beside the task and let a reviewer open the recording from there",
        };
        std::vector<ZezuzozTask> tasks = manyTasks("M-", TaskState::building, 40);
        for (std::size_t i = 0; i < tasks.size(); ++i)
            tasks[i].title = titles[(i * i + i / 3) % titles.size()];
        useTasks(tasks);
        board(shortBoard);
    }

    ColumnCards& list() { return cards(building); }
    QScrollBar& bar() { return *list().verticalScrollBar(); }

    // The cards any part of which shows, top to bottom.
    std::vector<int> rowsInView()
    {
        std::vector<int> rows;
        const QRect shown = list().viewport()->rect();
        for (int row = 0; row < static_cast<int>(list().page().page().visible); ++row)
            if (list().visualRect(list().page().index(row)).intersects(shown))
                rows.push_back(row);
        return rows;
    }

    // Every card in view as tall as the card measured whole, and each row right below the one above.
    testing::AssertionResult shownCardsAreMeasured()
    {
        const std::vector<int> rows = rowsInView();
        if (rows.empty())
            return testing::AssertionFailure() << "no card in view";
        for (const int row : rows) {
            const ZezuzozTask& task = *list().page().task(list().page().index(row));
            const QRect place = list().cardRect(task.id);
            const BoardCard card(state(), task, Board::cardRole(building, static_cast<std::size_t>(row), task));
            if (place.height() != card.card().heightForWidth(place.width()))
                return testing::AssertionFailure() << task.id << " shows " << place.height() << " tall, measured "
                                                   << card.card().heightForWidth(place.width());
            if (row > rows.front() && list().visualRect(list().page().index(row)).top() != list().visualRect(list().page().index(row - 1)).bottom() + 1)
                return testing::AssertionFailure() << task.id << " does not follow the card above it";
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(ColumnCardsMeasuringTest, OnlyTheCardsNearWhatShowsAreMeasured)
{
    ASSERT_TRUE(list().scrolls());
    EXPECT_GE(list().measuredRows(), rowsInView().back() + 1) << "every card in view is measured";
    EXPECT_LT(list().measuredRows(), list().page().rowCount());
}

TEST_F(ColumnCardsMeasuringTest, CardsInViewHaveTheirMeasuredHeightsWhereverAPersonScrolls)
{
    struct Step {
        const char* name;
        std::function<void()> scroll;
    };
    const std::vector<Step> steps{
        {"the first layout", [] {}},
        {"a page down", [this] { bar().setValue(bar().value() + list().viewport()->height()); }},
        {"another page down", [this] { bar().setValue(bar().value() + list().viewport()->height()); }},
        {"the bar pulled to its end", [this] { bar().setValue(bar().maximum()); }},
        {"back to the top", [this] { bar().setValue(0); }},
        {"the last card scrolled to", [this] { list().scrollTo(list().page().index(list().page().rowCount() - 1)); }},
    };
    for (const Step& step : steps) {
        step.scroll();
        settle();
        EXPECT_SOON(shownCardsAreMeasured()) << step.name;
    }
}

TEST_F(ColumnCardsMeasuringTest, TheBarPulledToItsEndStaysThereOnceTheCardsThereAreMeasured)
{
    bar().setValue(bar().maximum());
    settle();
    EXPECT_EQ_SOON(bar().value(), bar().maximum());
    const QModelIndex last = list().page().index(list().page().rowCount() - 1);
    EXPECT_SOON(list().viewport()->rect().contains(list().visualRect(last)));
}

// The card at the bottom edge comes to the top edge after a page down, however the cards below it
// measure once they come near.
TEST_F(ColumnCardsMeasuringTest, APageDownBringsTheCardAtTheBottomEdgeToTheTop)
{
    for (int page = 0; page < 3; ++page) {
        const int step = list().viewport()->height();
        const QModelIndex edge = list().indexAt(QPoint(list().viewport()->width() / 2, step - 1));
        ASSERT_TRUE(edge.isValid()) << "page " << page;
        const QRect before = list().visualRect(edge);
        bar().setValue(bar().value() + step);
        settle();
        EXPECT_EQ_SOON(list().visualRect(edge), before.translated(0, -step)) << "page " << page;
    }
}

} // namespace
} // namespace boardtest
