// What a task dropped on the goal board does: the drafts and the queue take drops, on the column to
// the end, on a card ahead of it; unknown and finished tasks, and unsuitable drafts, are refused.

#include <TarvoZezuzoz/Models/Board/BoardDrops.h>

#include <gtest/gtest.h>

namespace {

using Board::CardDrop;
using Board::ColumnID;
using Board::DropAction;
using Board::DropResult;

ZezuzozTask dropTask(std::string id, TaskState state, std::string goal = "g1", bool queued = false)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.state = state;
    task.goalID = std::move(goal);
    task.queued = queued;
    return task;
}

DropResult queueAt(std::string id, std::optional<std::string> before)
{
    return DropResult::acceptedDoing(DropAction{DropAction::Kind::queue, std::move(id), std::move(before)});
}

DropResult rankAt(std::string id, std::optional<std::string> before)
{
    return DropResult::acceptedDoing(DropAction{DropAction::Kind::rankDraft, std::move(id), std::move(before)});
}

struct ColumnDropCase {
    const char* name;
    ColumnID column;
    std::optional<ZezuzozTask> dropped;
    bool inColumn;
    DropResult result;
};

class BoardColumnDrop : public ::testing::TestWithParam<ColumnDropCase> {};

TEST_P(BoardColumnDrop, AppendsAtTheEndOrRefuses)
{
    const ColumnDropCase& row = GetParam();
    EXPECT_EQ(Board::columnDrop(row.column, row.dropped ? &*row.dropped : nullptr, row.inColumn), row.result);
}

const ColumnID drafts = ColumnID::of(TaskState::drafting);

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardColumnDrop,
    ::testing::Values(
        ColumnDropCase{"queueTakesAnUnfinishedTask", ColumnID::queued(), dropTask("A", TaskState::planning), false, queueAt("A", std::nullopt)},
        ColumnDropCase{"queueTakesADraftOfAnotherGoal", ColumnID::queued(), dropTask("A", TaskState::drafting, "g2"), false, queueAt("A", std::nullopt)},
        ColumnDropCase{"queueRefusesAnUnknownId", ColumnID::queued(), std::nullopt, false, DropResult::refused()},
        ColumnDropCase{"queueRefusesAMergedTask", ColumnID::queued(), dropTask("A", TaskState::merged), false, DropResult::refused()},
        ColumnDropCase{"queueRefusesACancelledTask", ColumnID::queued(), dropTask("A", TaskState::cancelled), false, DropResult::refused()},
        ColumnDropCase{"queueRefusesAClosedTask", ColumnID::queued(), dropTask("A", TaskState::closed), false, DropResult::refused()},
        ColumnDropCase{"draftsTakeTheirOwnDraft", drafts, dropTask("D", TaskState::drafting), true, rankAt("D", std::nullopt)},
        ColumnDropCase{"draftsRefuseADraftNotAmongThem", drafts, dropTask("D", TaskState::drafting, "g2"), false, DropResult::refused()},
        ColumnDropCase{"draftsRefuseAQueuedTask", drafts, dropTask("Q", TaskState::drafting, "g1", true), false, DropResult::refused()},
        ColumnDropCase{"draftsRefuseAnUnknownId", drafts, std::nullopt, false, DropResult::refused()},
        ColumnDropCase{"buildingTakesNothing", ColumnID::of(TaskState::building), dropTask("B", TaskState::building), true, DropResult::refused()},
        ColumnDropCase{"pendingMergeTakesNothing", ColumnID::pendingMerge(), dropTask("R", TaskState::reviewing), true, DropResult::refused()}),
    [](const auto& info) { return std::string(info.param.name); });

struct CardDropCase {
    const char* name;
    CardDrop kind;
    std::optional<ZezuzozTask> dropped;
    DropResult result;
};

class BoardCardDrop : public ::testing::TestWithParam<CardDropCase> {};

TEST_P(BoardCardDrop, GoesAheadOfTheCardOrRefuses)
{
    const ZezuzozTask card = GetParam().kind == CardDrop::queueAhead ? dropTask("C", TaskState::planning, "g1", true)
                                                                    : dropTask("C", TaskState::drafting);
    EXPECT_EQ(Board::cardDrop(GetParam().kind, GetParam().dropped ? &*GetParam().dropped : nullptr, card), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardCardDrop,
    ::testing::Values(
        CardDropCase{"queueAheadOfTheCard", CardDrop::queueAhead, dropTask("A", TaskState::building, "g1", true), queueAt("A", "C")},
        CardDropCase{"queueADraftAheadOfTheCard", CardDrop::queueAhead, dropTask("A", TaskState::drafting), queueAt("A", "C")},
        CardDropCase{"queueOnItselfChangesNothing", CardDrop::queueAhead, dropTask("C", TaskState::planning, "g1", true),
                     DropResult::acceptedDoing(std::nullopt)},
        CardDropCase{"queueRefusesAnUnknownId", CardDrop::queueAhead, std::nullopt, DropResult::refused()},
        CardDropCase{"queueRefusesAFinishedTask", CardDrop::queueAhead, dropTask("A", TaskState::merged), DropResult::refused()},
        CardDropCase{"draftAheadOfTheCard", CardDrop::draftAhead, dropTask("D", TaskState::drafting), rankAt("D", "C")},
        CardDropCase{"draftOnItselfChangesNothing", CardDrop::draftAhead, dropTask("C", TaskState::drafting), DropResult::acceptedDoing(std::nullopt)},
        CardDropCase{"draftRefusesATaskThatIsNotDrafting", CardDrop::draftAhead, dropTask("P", TaskState::planning), DropResult::refused()},
        CardDropCase{"draftRefusesAQueuedDraft", CardDrop::draftAhead, dropTask("Q", TaskState::drafting, "g1", true), DropResult::refused()},
        CardDropCase{"draftRefusesAnotherGoal", CardDrop::draftAhead, dropTask("O", TaskState::drafting, "g2"), DropResult::refused()},
        CardDropCase{"draftRefusesAnUnknownId", CardDrop::draftAhead, std::nullopt, DropResult::refused()}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoleCase {
    const char* name;
    ColumnID column;
    TaskState state;
    Board::CardRole role;
};

class BoardCardRole : public ::testing::TestWithParam<RoleCase> {};

TEST_P(BoardCardRole, EachColumnSetsUpItsCards)
{
    EXPECT_EQ(Board::cardRole(GetParam().column, 2, dropTask("T", GetParam().state)), GetParam().role);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardCardRole,
    ::testing::Values(RoleCase{"stateColumn", ColumnID::of(TaskState::building), TaskState::building, {std::nullopt, false, false, std::nullopt}},
                      RoleCase{"drafts", drafts, TaskState::drafting, {std::nullopt, true, false, CardDrop::draftAhead}},
                      RoleCase{"queueNumbersFromOne", ColumnID::queued(), TaskState::planning, {3, true, false, CardDrop::queueAhead}},
                      RoleCase{"pendingMerge", ColumnID::pendingMerge(), TaskState::reviewing, {std::nullopt, false, true, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
