#include <TarvoZezuzoz/Models/Board/BoardDrops.h>

namespace Board {

namespace {

bool isRankableDraft(const ZezuzozTask& task)
{
    return task.state == TaskState::drafting && !task.queued;
}

} // namespace

CardRole cardRole(const ColumnID& column, std::size_t index, const ZezuzozTask& task)
{
    if (column == ColumnID::queued())
        return {static_cast<int>(index) + 1, true, false, CardDrop::queueAhead};
    if (column == ColumnID::pendingMerge())
        return {std::nullopt, false, true, std::nullopt};
    if (column.is(TaskState::drafting))
        return {std::nullopt, true, false, CardDrop::draftAhead};
    return {std::nullopt, task.state == TaskState::drafting, false, std::nullopt};
}

bool isFinished(TaskState state)
{
    return state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
}

DropResult columnDrop(const ColumnID& column, const ZezuzozTask* dropped, bool inColumn)
{
    if (!dropped || isFinished(dropped->state))
        return DropResult::refused();
    if (column == ColumnID::queued())
        return DropResult::acceptedDoing(DropAction{DropAction::Kind::queue, dropped->id, std::nullopt});
    if (column.is(TaskState::drafting) && inColumn && isRankableDraft(*dropped))
        return DropResult::acceptedDoing(DropAction{DropAction::Kind::rankDraft, dropped->id, std::nullopt});
    return DropResult::refused();
}

DropResult cardDrop(CardDrop kind, const ZezuzozTask* dropped, const ZezuzozTask& card)
{
    if (!dropped || isFinished(dropped->state))
        return DropResult::refused();
    if (kind == CardDrop::draftAhead && (!isRankableDraft(*dropped) || dropped->goalID != card.goalID))
        return DropResult::refused();
    if (dropped->id == card.id)
        return DropResult::acceptedDoing(std::nullopt);
    const auto action = kind == CardDrop::queueAhead ? DropAction::Kind::queue : DropAction::Kind::rankDraft;
    return DropResult::acceptedDoing(DropAction{action, dropped->id, card.id});
}

} // namespace Board
