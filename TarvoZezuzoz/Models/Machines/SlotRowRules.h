#pragma once

// What one slot of a local machine shows: whether it is a team or a personal slot, which session
// sits in it, what an idle slot says and what an occupied one says of its session; and the row of
// pips that sums a machine's slots up.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <vector>

namespace SlotRowRules {

// Team slots come first: slot numbers below `teamSlots` are team slots.
bool isTeamSlot(const Machine& machine, int slot);

// The n-th team session sits in the n-th team slot and the n-th other session (personal or lent)
// in the n-th personal slot; none when that list is shorter.
std::optional<Session> occupant(const Machine& machine, int slot);

// "Team" or "Personal".
std::string slotLabel(bool isTeam);

// The idle text of an empty slot; `mine` when the machine is the person's own.
std::string idleLabel(const Machine& machine, bool isTeam, bool mine);

// "Open ATL-149's live session" for an occupied slot, empty for an idle one.
std::string tooltip(const std::optional<Session>& occupant);

// A tap opens the occupant's task unless the slot is idle, the session is a review or no task has
// the session's id.
bool opensTask(const std::optional<Session>& occupant, const ZezuzozTask* task);

// The task's title, "Reviewing · " before it for a review session.
std::string title(const Session& session, const ZezuzozTask& task);

// What the right end of an occupied slot says, the first that applies.
struct OccupantStatus {
    enum class Kind { stranded, hand, question, running };
    Kind kind = Kind::running;
    // The label's text; for `running` the session's elapsed time.
    std::string text;
    // For `running`: the dot takes the reviewing colour rather than the task state's.
    bool review = false;

    friend bool operator==(const OccupantStatus&, const OccupantStatus&) = default;
};
// A missing task (none) has no hand and no question.
OccupantStatus status(const Session& session, const ZezuzozTask* task);

// One pip of a machine's slot pips.
struct Pip {
    enum class Fill { cancelled, accent, fill, textMuted };
    Fill fill = Fill::fill;
    // Outlined inside in the accent colour at half opacity; otherwise no outline.
    bool accentBorder = false;

    friend bool operator==(const Pip&, const Pip&) = default;
};

// The slots open to teammates' work: the team slots, and with lending on the free personal slots
// too; busy ones first.
std::vector<Pip> teamPips(const Machine& machine);
// Every slot in slot-row order: team slots, then personal ones.
std::vector<Pip> allPips(const Machine& machine);

} // namespace SlotRowRules
