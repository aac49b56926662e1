#pragma once

// What a task dropped on the board does. Only the drafts and the queue take drops: on the column a
// task goes to the end, on a card ahead of that card. A dropped id must name a task the app knows
// that has not finished, so a stray drag never reorders or queues anything.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <optional>
#include <string>

namespace Board {

// What a card does with a task dropped on it.
enum class CardDrop { draftAhead, queueAhead };

struct DropAction {
    enum class Kind { queue, rankDraft };

    Kind kind = Kind::queue;
    std::string id;
    // The task it goes ahead of; none for the end.
    std::optional<std::string> before;

    friend bool operator==(const DropAction&, const DropAction&) = default;
};

struct DropResult {
    bool accepted = false;
    // None for a refused drop and for a task dropped on its own card.
    std::optional<DropAction> action;

    static DropResult refused() { return {}; }
    static DropResult acceptedDoing(std::optional<DropAction> action) { return {true, std::move(action)}; }
    friend bool operator==(const DropResult&, const DropResult&) = default;
};

// How the board sets up the card of the task at `index` in a column.
struct CardRole {
    // The 1-based place in the queue; none outside it.
    std::optional<int> position;
    bool draggable = false;
    bool mergeButton = false;
    std::optional<CardDrop> drop;

    friend bool operator==(const CardRole&, const CardRole&) = default;
};
CardRole cardRole(const ColumnID& column, std::size_t index, const ZezuzozTask& task);

// Merged, cancelled and closed tasks are done with: nothing queues or ranks them again.
bool isFinished(TaskState state);

// A drop on a column. `dropped` is the task with the dropped id (none when no task has it) and
// `inColumn` whether the board shows it in that column. The drafts take back one of their own drafts
// and move it to the bottom; the queue takes any unfinished task and puts it at the end.
DropResult columnDrop(const ColumnID& column, const ZezuzozTask* dropped, bool inColumn);
// A drop on a card that takes drops.
DropResult cardDrop(CardDrop kind, const ZezuzozTask* dropped, const ZezuzozTask& card);

} // namespace Board
