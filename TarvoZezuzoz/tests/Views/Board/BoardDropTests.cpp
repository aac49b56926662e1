#include "BoardFixture.h"
#include <TarvoZezuzoz/State/TaskSource.h>

namespace boardtest {
namespace {

class BoardDropTest : public BoardFixture {
protected:
    const ColumnID drafts = ColumnID::of(TaskState::drafting);

    void SetUp() override
    {
        auto merged = sampleTask("M-1", TaskState::merged);
        useTasks({draftTask("D-1", 1), draftTask("D-2", 2), draftTask("D-3", 3), queuedTask("Q-1", TaskState::planning, 1),
                  queuedTask("Q-2", TaskState::planning, 2), sampleTask("P-1", TaskState::planning), merged,
                  draftTask("O-1", 1, "Billing v2")});
        board();
    }

    std::vector<std::string> order(const ColumnID& id) { return shownIDs(id); }
};

TEST_F(BoardDropTest, AForeignDragIsRefusedEverywhere)
{
    QMimeData plain;
    plain.setText(QStringLiteral("D-3"));
    const auto before = state().taskSource().tasksRevision();
    EXPECT_FALSE(dropOnCard(drafts, "D-1", plain)) << "plain text is no task";
    EXPECT_FALSE(dropOnColumn(ColumnID::queued(), plain));
    EXPECT_FALSE(dropOnCard(ColumnID::queued(), "Q-1", plain));
    QMimeData empty;
    empty.setData(QString::fromLatin1(BoardDrag::taskType), QByteArray());
    EXPECT_FALSE(dropOnColumn(ColumnID::queued(), empty)) << "no id";
    EXPECT_EQ(state().taskSource().tasksRevision(), before);
}

struct CardDropRow {
    const char* name;
    ColumnID column;
    std::string dropped;
    std::string onto;
    bool taken;
    std::vector<std::string> drafts;
    std::vector<std::string> queue;
};

class BoardCardDropTest : public BoardDropTest, public ::testing::WithParamInterface<CardDropRow> {};

TEST_P(BoardCardDropTest, ACardTakesTheTaskAheadOfItselfOrRefuses)
{
    const CardDropRow& row = GetParam();
    const auto data = carrying(row.dropped);
    EXPECT_EQ(dropOnCard(row.column, row.onto, *data), row.taken);
    EXPECT_EQ(order(drafts), row.drafts);
    EXPECT_EQ(order(ColumnID::queued()), row.queue);
    EXPECT_EQ(cards(row.column).targetedRow(), -1) << "the drop line goes with the drag";
}

const std::vector<std::string> draftsBefore{"D-1", "D-2", "D-3"};
const std::vector<std::string> queueBefore{"Q-1", "Q-2"};

INSTANTIATE_TEST_SUITE_P(
    Board, BoardCardDropTest,
    ::testing::Values(CardDropRow{"draftAheadOfADraft", ColumnID::of(TaskState::drafting), "D-3", "D-1", true, {"D-3", "D-1", "D-2"}, queueBefore},
                      CardDropRow{"draftOnItself", ColumnID::of(TaskState::drafting), "D-2", "D-2", true, draftsBefore, queueBefore},
                      CardDropRow{"draftOfAnotherGoal", ColumnID::of(TaskState::drafting), "O-1", "D-1", false, draftsBefore, queueBefore},
                      CardDropRow{"planningTaskOnADraft", ColumnID::of(TaskState::drafting), "P-1", "D-1", false, draftsBefore, queueBefore},
                      CardDropRow{"queuedTaskOnADraft", ColumnID::of(TaskState::drafting), "Q-1", "D-1", false, draftsBefore, queueBefore},
                      CardDropRow{"unknownOnADraft", ColumnID::of(TaskState::drafting), "NOPE-1", "D-1", false, draftsBefore, queueBefore},
                      CardDropRow{"queueAheadOfTheHead", ColumnID::queued(), "Q-2", "Q-1", true, draftsBefore, {"Q-2", "Q-1"}},
                      CardDropRow{"draftIntoTheQueue", ColumnID::queued(), "D-2", "Q-2", true, {"D-1", "D-3"}, {"Q-1", "D-2", "Q-2"}},
                      CardDropRow{"queueOnItself", ColumnID::queued(), "Q-1", "Q-1", true, draftsBefore, queueBefore},
                      CardDropRow{"unknownOnTheQueue", ColumnID::queued(), "NOPE-1", "Q-1", false, draftsBefore, queueBefore},
                      CardDropRow{"mergedOnTheQueue", ColumnID::queued(), "M-1", "Q-1", false, draftsBefore, queueBefore}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColumnDropRow {
    const char* name;
    ColumnID column;
    std::string dropped;
    bool taken;
    std::vector<std::string> drafts;
    std::vector<std::string> queue;
};

class BoardColumnDropTest : public BoardDropTest, public ::testing::WithParamInterface<ColumnDropRow> {};

TEST_P(BoardColumnDropTest, AColumnTakesTheTaskAtItsEndOrRefuses)
{
    const ColumnDropRow& row = GetParam();
    const auto data = carrying(row.dropped);
    EXPECT_EQ(dropOnColumn(row.column, *data), row.taken);
    EXPECT_EQ(order(drafts), row.drafts);
    EXPECT_EQ(order(ColumnID::queued()), row.queue);
    EXPECT_FALSE(column(row.column).isTargeted());
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardColumnDropTest,
    ::testing::Values(ColumnDropRow{"draftToTheBottom", ColumnID::of(TaskState::drafting), "D-1", true, {"D-2", "D-3", "D-1"}, queueBefore},
                      ColumnDropRow{"otherGoalsDraft", ColumnID::of(TaskState::drafting), "O-1", false, draftsBefore, queueBefore},
                      ColumnDropRow{"queuedTaskOnTheDrafts", ColumnID::of(TaskState::drafting), "Q-1", false, draftsBefore, queueBefore},
                      ColumnDropRow{"draftToTheQueuesEnd", ColumnID::queued(), "D-1", true, {"D-2", "D-3"}, {"Q-1", "Q-2", "D-1"}},
                      ColumnDropRow{"unknownOnTheQueue", ColumnID::queued(), "NOPE-1", false, draftsBefore, queueBefore},
                      ColumnDropRow{"mergedOnTheQueue", ColumnID::queued(), "M-1", false, draftsBefore, queueBefore},
                      ColumnDropRow{"planningTakesNoDrop", ColumnID::of(TaskState::planning), "D-1", false, draftsBefore, queueBefore}),
    [](const auto& info) { return std::string(info.param.name); });

// A drag that comes over `target` at `at` and rests there; whether it would be taken.
bool hover(QWidget* target, QPoint at, QMimeData* data)
{
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return move.isAccepted();
}

TEST_F(BoardDropTest, AHoveringDragLightsWhatWouldTakeIt)
{
    const auto draft = carrying("D-3");
    EXPECT_TRUE(hover(cards(drafts).viewport(), cardCentre(drafts, "D-1"), draft.get()));
    EXPECT_EQ(cards(drafts).targetedRow(), 0) << "the line above the card it would go ahead of";
    EXPECT_FALSE(column(drafts).isTargeted());
    BoardColumnView& draftsColumn = column(drafts);
    EXPECT_TRUE(hover(&draftsColumn, QPoint(draftsColumn.width() / 2, 12), draft.get()));
    EXPECT_TRUE(draftsColumn.isTargeted()) << "beside the cards the column takes it";
    QMimeData plain;
    plain.setText(QStringLiteral("D-3"));
    EXPECT_FALSE(hover(&draftsColumn, QPoint(draftsColumn.width() / 2, 12), &plain));
    EXPECT_FALSE(draftsColumn.isTargeted());
    BoardColumnView& queue = column(ColumnID::queued());
    const auto merged = carrying("M-1");
    EXPECT_FALSE(hover(&queue, QPoint(queue.width() / 2, 12), merged.get()));
    EXPECT_FALSE(queue.isTargeted()) << "a drag it would refuse lights nothing";
    EXPECT_TRUE(hover(&queue, QPoint(queue.width() / 2, 12), draft.get()));
    EXPECT_TRUE(queue.isTargeted());
    BoardColumnView& planning = column(ColumnID::of(TaskState::planning));
    hover(&planning, QPoint(planning.width() / 2, 12), draft.get());
    EXPECT_FALSE(planning.isTargeted()) << "a column that takes no drops never lights";
}

TEST_F(BoardDropTest, OnlyTheDraftsAndTheQueueCanBeDragged)
{
    EXPECT_TRUE(column(drafts).page().flags(column(drafts).page().index(0)).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_TRUE(column(ColumnID::queued()).page().flags(column(ColumnID::queued()).page().index(0)).testFlag(Qt::ItemIsDragEnabled));
    BoardPageModel& planning = column(ColumnID::of(TaskState::planning)).page();
    EXPECT_FALSE(planning.flags(planning.index(0)).testFlag(Qt::ItemIsDragEnabled));
    const std::unique_ptr<QMimeData> data(planning.mimeData({column(drafts).page().index(0)}));
    EXPECT_EQ(BoardDrag::taskID(data.get()), std::nullopt) << "an index of another column carries nothing";
    const std::unique_ptr<QMimeData> draft(column(drafts).page().mimeData({column(drafts).page().index(0)}));
    EXPECT_EQ(BoardDrag::taskID(draft.get()), "D-1");
    EXPECT_FALSE(draft->hasText()) << "the id travels under the app's own type only";
}

class BoardLiveDropTest : public BoardFixture {};

TEST_F(BoardLiveDropTest, ADropOnTheQueueSendsTheQueueMessage)
{
    goLiveWith();
    board(wide, "g1");
    const auto data = carrying("t1");
    EXPECT_TRUE(dropOnColumn(ColumnID::queued(), *data));
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.queue","id":"t1"})"));
    const auto unknown = carrying("t9");
    EXPECT_FALSE(dropOnColumn(ColumnID::queued(), *unknown));
    QMimeData plain;
    plain.setText(QStringLiteral("t1"));
    EXPECT_FALSE(dropOnColumn(ColumnID::queued(), plain));
    EXPECT_TRUE(sentSinceLast().empty());
}

} // namespace
} // namespace boardtest
