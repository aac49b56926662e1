#include <TarvoKit/Wire/Machines.h>

#include <TarvoKit/Wire/CodingImpl.h>

#include <algorithm>

WIRE_CODING_INSTANTIATE(Wire::MachineSettings)
WIRE_CODING_INSTANTIATE(Wire::MachineUpdate)
WIRE_CODING_INSTANTIATE(Wire::AgentLoginStatus)
WIRE_CODING_INSTANTIATE(Wire::Machine)
WIRE_CODING_INSTANTIATE(Wire::RunnerRelease)
WIRE_CODING_INSTANTIATE(Wire::GitHubIncident)
WIRE_CODING_INSTANTIATE(Wire::GitHubStatus)
WIRE_CODING_INSTANTIATE(Wire::EndedSession)

namespace Wire {

std::optional<Activity> Machine::activity(std::string_view machine, std::string_view session,
                                          const std::vector<Machine>& machines)
{
    const auto host = std::ranges::find(machines, machine, &Machine::id);
    if (host == machines.end())
        return std::nullopt;
    const auto live = std::ranges::find_if(host->sessions, [session](const LiveSession& s) { return s.session.id == session; });
    if (live == host->sessions.end())
        return std::nullopt;
    return live->activity;
}

} // namespace Wire
