#include "BoardFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>

namespace boardtest {
namespace {

// Pictures show where the board settles: motion is reduced, so fades have come in when drawn.
class BoardRenderTest : public BoardFixture {
protected:
    void SetUp() override { Motion::shared().setReduced(true); }
    void TearDown() override
    {
        BoardFixture::TearDown();
        Motion::shared().setReduced(false);
    }

    bool renderBoard(const QString& name, QSize size)
    {
        bool written = true;
        board(size);
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            board().setPalette(Theme::palette(scheme));
            settle();
            written = board().grab().toImage().save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))) && written;
        }
        return written;
    }
};

TEST_F(BoardRenderTest, DemoDataWide)
{
    EXPECT_TRUE(renderBoard(QStringLiteral("board-demo-wide"), wide));
}

TEST_F(BoardRenderTest, DemoDataNarrow)
{
    EXPECT_TRUE(renderBoard(QStringLiteral("board-demo-narrow"), narrow));
}

// A busy goal: numbered queue cards, a paged column with its footer in view, a draft dragged over
// the queue, the keyboard cursor on a card and the inspector's task selected.
TEST_F(BoardRenderTest, BusyGoalWithPagesAndADrag)
{
    auto tasks = manyTasks("B-", TaskState::building, 45);
    for (int i = 1; i <= 3; ++i)
        tasks.push_back(queuedTask("Q-" + std::to_string(i), i == 2 ? TaskState::reviewing : TaskState::planning, i));
    tasks.push_back(draftTask("D-1", 1));
    tasks.push_back(draftTask("D-2", 2));
    tasks.push_back(sampleTask("C-1", TaskState::cancelled));
    useTasks(tasks);
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    state().navigation().setSelectedTask("Q-1");
    state().navigation().setShowInspector(true);
    state().navigation().setKeyboardCursor("D-2");
    board(QSize(1500, 700));
    QScrollBar* bar = cards(ColumnID::of(TaskState::building)).verticalScrollBar();
    bar->setValue(bar->maximum());
    const auto draft = carrying("D-1");
    QDragEnterEvent enter(cardCentre(ColumnID::queued(), "Q-2"), Qt::MoveAction, draft.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cards(ColumnID::queued()).viewport(), &enter);
    settle();
    EXPECT_TRUE(renderBoard(QStringLiteral("board-busy"), QSize(1500, 700)));
}

} // namespace
} // namespace boardtest
