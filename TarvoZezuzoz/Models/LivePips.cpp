#include <TarvoZezuzoz/Models/LivePips.h>

#include <algorithm>

namespace LivePipRules {

TaskOwner ownersIn(const std::vector<Wire::Task>& tasks)
{
    return [&tasks](std::string_view taskID) -> std::optional<std::string> {
        const auto found = std::ranges::find_if(tasks, [&](const Wire::Task& task) { return task.id == taskID; });
        return found == tasks.end() ? std::nullopt : std::optional(found->owner);
    };
}

TaskOwner ownersIn(const TaskList& tasks)
{
    return [&tasks](std::string_view taskID) -> std::optional<std::string> {
        const auto found = std::ranges::find_if(tasks, [&](const Wire::Task& task) { return task.id == taskID; });
        return found == tasks.end() ? std::nullopt : std::optional(found->owner);
    };
}

std::vector<Wire::LiveSession> teamSessions(const Wire::Machine& machine, const TaskOwner& ownerOf)
{
    std::vector<Wire::LiveSession> team;
    for (const Wire::LiveSession& live : machine.sessions) {
        const std::optional<std::string> owner = live.session.taskId ? ownerOf(*live.session.taskId) : std::nullopt;
        if (owner != machine.owner)
            team.push_back(live);
    }
    return team;
}

std::uint64_t sharedCount(const Wire::Machine& machine, const TaskOwner& ownerOf)
{
    if (!machine.settings)
        return 0;
    const Wire::MachineSettings& settings = *machine.settings;
    if (!settings.lendIdle)
        return settings.teamSlots;
    const std::int64_t capacity = machine.capacity.value_or(settings.capacity.value_or(settings.teamSlots));
    const std::int64_t own = std::int64_t(machine.sessions.size()) - std::int64_t(teamSessions(machine, ownerOf).size());
    return std::uint64_t(std::max<std::int64_t>(settings.teamSlots, capacity - own));
}

Tone tone(const Wire::Machine& machine, const Wire::LiveSession& session)
{
    if (!machine.online)
        return Tone::faint;
    if (!session.activity)
        return Tone::drafting;
    switch (session.activity->state.knownCase().value_or(Wire::AgentStateCase::idle)) {
    case Wire::AgentState::working:
        return Tone::building;
    case Wire::AgentState::waiting:
        return Tone::awaitingApproval;
    case Wire::AgentState::done:
        return Tone::merged;
    case Wire::AgentState::idle:
        break;
    }
    return Tone::drafting;
}

Row sessionRow(const Wire::Machine& machine)
{
    Row row;
    if (machine.sessions.empty()) {
        row.pips.push_back(Pip{Shape::ring, Tone::faint});
        return row;
    }
    const std::size_t drawn = std::min(machine.sessions.size(), sessionPips);
    for (std::size_t i = 0; i < drawn; ++i)
        row.pips.push_back(Pip{Shape::filled, tone(machine, machine.sessions[i])});
    return row;
}

Row sharedRow(const Wire::Machine& machine, const TaskOwner& ownerOf)
{
    const std::uint64_t slotCount = sharedCount(machine, ownerOf);
    const std::vector<Wire::LiveSession> team = teamSessions(machine, ownerOf);
    Row row;
    const std::size_t drawn = std::size_t(std::min<std::uint64_t>(slotCount, sharedPipCap));
    for (std::size_t i = 0; i < drawn; ++i)
        row.pips.push_back(i < team.size() ? Pip{Shape::filled, tone(machine, team[i])} : Pip{Shape::openSlot, Tone::faint});
    row.more = slotCount - drawn;
    return row;
}

} // namespace LivePipRules
