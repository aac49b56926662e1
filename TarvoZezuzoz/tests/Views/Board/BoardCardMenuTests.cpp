#include "BoardFixture.h"

#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace boardtest {
namespace {

// A review ready in every respect that waits for a person: its card sits in the pending-merge column.
ZezuzozTask readyReview(std::string id)
{
    ZezuzozTask task = sampleTask(std::move(id), TaskState::reviewing);
    task.plannedRisk = RiskLevel::high;
    for (const char* reviewer : {"ana", "ben", "cy", "dee", "eli"})
        task.reviews.push_back(Agent{.name = reviewer});
    return task;
}

class BoardCardMenuTest : public BoardFixture {};

TEST_F(BoardCardMenuTest, TheMergeButtonMergesAndIsNoCardClick)
{
    useTasks({readyReview("R-1")});
    ASSERT_FALSE(state().operations().mergeGate(*state().taskSource().task("R-1")).autoMerge) << "the fixture's review must wait for a person";
    board();
    ColumnCards& pending = cards(ColumnID::pendingMerge());
    ASSERT_EQ(column(ColumnID::pendingMerge()).visibleIDs(), (std::vector<std::string>{"R-1"}));
    const ZezuzozTask& task = *state().taskSource().task("R-1");
    const BoardCard card(state(), task, Board::cardRole(ColumnID::pendingMerge(), 0, task));
    const std::optional<QRect> button = card.card().hitRect(TaskCard::Hit::merge, pending.cardRect("R-1"));
    ASSERT_TRUE(button);
    state().navigation().setTaskOpening(Navigation::TaskOpening::fullView);
    QTest::mouseClick(pending.viewport(), Qt::LeftButton, {}, button->center());
    settle();
    EXPECT_EQ_SOON(state().taskSource().task("R-1")->state, TaskState::merged);
    EXPECT_SOON(!state().navigation().focusedTask()) << "pressing merge opens no task";
    EXPECT_EQ_SOON(shownIDs(ColumnID::of(TaskState::merged)), (std::vector<std::string>{"R-1"}));
}

TEST_F(BoardCardMenuTest, MenuActionsOpenTheirPresentationsOnTheCard)
{
    useTasks({draftTask("D-1", 1)});
    board();
    ColumnCards& drafts = cards(ColumnID::of(TaskState::drafting));
    drafts.perform(TaskAction::cancel, "D-1");
    EXPECT_TRUE(drafts.presentations().isOpen(TaskPresentation::confirmCancel));
    drafts.presentations().close(TaskPresentation::confirmCancel);
    settle();
    EXPECT_SOON(!drafts.presentations().isOpen(TaskPresentation::confirmCancel));
    EXPECT_EQ_SOON(state().taskSource().task("D-1")->state, TaskState::drafting) << "closing the confirmation cancels nothing";
    drafts.perform(TaskAction::moveToBottom, "D-1");
    EXPECT_EQ(state().taskSource().task("D-1")->draftRank, 1) << "other actions go to the state";
}

TEST_F(BoardCardMenuTest, TheStatesSchedulingTaskOpensThePopoverOnItsCardAndClosingClearsIt)
{
    useTasks({draftTask("D-1", 1), draftTask("D-2", 2)});
    board();
    ColumnCards& drafts = cards(ColumnID::of(TaskState::drafting));
    state().popovers().setSchedulingTask("D-2");
    settle();
    ASSERT_SOON(drafts.presentations().isOpen(TaskPresentation::scheduling));
    drafts.presentations().close(TaskPresentation::scheduling);
    settle();
    EXPECT_EQ_SOON(state().popovers().schedulingTask(), std::nullopt);
    state().popovers().setSchedulingTask("NOPE-1");
    settle();
    EXPECT_SOON(!drafts.presentations().isOpen(TaskPresentation::scheduling)) << "no card, no popover";
}

} // namespace
} // namespace boardtest
