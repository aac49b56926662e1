#include <TarvoZezuzoz/Models/Machines/SlotRowRules.h>

#include <algorithm>

namespace SlotRowRules {

namespace {

bool isOffline(const Machine& machine)
{
    return std::holds_alternative<Machine::Offline>(machine.status);
}

} // namespace

bool isTeamSlot(const Machine& machine, int slot)
{
    return slot < machine.teamSlots;
}

std::optional<Session> occupant(const Machine& machine, int slot)
{
    if (slot < 0)
        return std::nullopt;
    const bool team = isTeamSlot(machine, slot);
    int position = team ? slot : slot - machine.teamSlots;
    for (const Session& session : machine.sessions) {
        if ((session.kind == Session::Kind::team) != team)
            continue;
        if (position == 0)
            return session;
        --position;
    }
    return std::nullopt;
}

std::string slotLabel(bool isTeam)
{
    return isTeam ? "Team" : "Personal";
}

std::string idleLabel(const Machine& machine, bool isTeam, bool mine)
{
    if (std::holds_alternative<Machine::Sleeping>(machine.status))
        return "Asleep";
    if (isOffline(machine))
        return "Offline";
    if (machine.pause)
        return "Idle · paused";
    if (isTeam)
        return "Idle · " + machine.ownerPossessive(mine, "your") + " tasks first, then shareable ones";
    if (std::holds_alternative<Machine::Online>(machine.status) && machine.lendIdle)
        return "Idle · lendable to shareable tasks";
    return "Idle · " + machine.ownerPossessive(mine, "yours") + " only";
}

std::string tooltip(const std::optional<Session>& occupant)
{
    if (!occupant)
        return {};
    return "Open " + occupant->taskID + "'s live session";
}

bool opensTask(const std::optional<Session>& occupant, const ZezuzozTask* task)
{
    return occupant && !occupant->isReview && task;
}

std::string title(const Session& session, const ZezuzozTask& task)
{
    return session.isReview ? "Reviewing · " + task.title : task.title;
}

OccupantStatus status(const Session& session, const ZezuzozTask* task)
{
    using Kind = OccupantStatus::Kind;
    if (session.stranded) {
        const auto& resume = session.stranded->autoResumeIn;
        return {Kind::stranded, resume ? "moves in " + *resume : std::string("waiting"), false};
    }
    if (task && task->hand)
        return {Kind::hand, "needs a hand", false};
    if (task && task->question)
        return {Kind::question, "waiting on you", false};
    return {Kind::running, session.elapsed, session.isReview};
}

std::vector<Pip> teamPips(const Machine& machine)
{
    const int count = machine.lendIdle ? std::max(machine.teamSlots, machine.capacity - machine.personalUsed()) : machine.teamSlots;
    const Pip::Fill busy = isOffline(machine) ? Pip::Fill::cancelled : Pip::Fill::accent;
    std::vector<Pip> pips;
    for (int pip = 0; pip < count; ++pip)
        pips.push_back(pip < machine.teamUsed() ? Pip{busy, false} : Pip{Pip::Fill::fill, true});
    return pips;
}

std::vector<Pip> allPips(const Machine& machine)
{
    const bool offline = isOffline(machine);
    std::vector<Pip> pips;
    for (int pip = 0; pip < machine.capacity; ++pip) {
        const bool team = isTeamSlot(machine, pip);
        const bool busy = team ? pip < machine.teamUsed() : pip - machine.teamSlots < machine.personalUsed();
        if (!busy)
            pips.push_back({Pip::Fill::fill, team});
        else if (offline)
            pips.push_back({Pip::Fill::cancelled, false});
        else
            pips.push_back({team ? Pip::Fill::accent : Pip::Fill::textMuted, false});
    }
    return pips;
}

} // namespace SlotRowRules
