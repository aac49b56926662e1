#include <TarvoZezuzoz/Models/Machines/LocalMachinesScreenRules.h>

#include <algorithm>

namespace LocalMachinesScreenRules {

std::vector<StatPill> statPills(const FleetFigures& fleet, std::size_t queued, std::size_t offline)
{
    std::vector<StatPill> pills{
        {std::to_string(fleet.running), "running", StatTone::running},
        {std::to_string(fleet.teamUsed) + "/" + std::to_string(fleet.team), "team slots busy", StatTone::team},
        {std::to_string(queued), "queued", StatTone::queued},
    };
    if (offline > 0)
        pills.push_back({std::to_string(offline), "offline", StatTone::offline});
    return pills;
}

std::size_t offlineCount(const std::vector<Machine>& machines)
{
    return std::size_t(std::ranges::count_if(machines, [](const Machine& machine) { return std::holds_alternative<Machine::Offline>(machine.status); }));
}

std::vector<std::string> bannerMachines(const std::vector<Machine>& machines)
{
    std::vector<std::string> ids;
    for (const Machine& machine : machines)
        if (!machine.stranded().empty())
            ids.push_back(machine.id);
    return ids;
}

bool startsAtBottom(const std::optional<std::string>& scroll)
{
    return scroll == "bottom";
}

} // namespace LocalMachinesScreenRules
