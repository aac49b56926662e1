#include <TarvoZezuzoz/Views/Machines/LiveMachinesMemory.h>

#include <TarvoZezuzoz/Models/Machines/MachinesScreenRules.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <algorithm>

LiveMachinesMemory& LiveMachinesMemory::of(AppState& state)
{
    if (auto* memory = state.findChild<LiveMachinesMemory*>(QString(), Qt::FindDirectChildrenOnly))
        return *memory;
    return *new LiveMachinesMemory(state);
}

LiveMachinesMemory::LiveMachinesMemory(AppState& state) : QObject(&state), m_state(state)
{
    connect(&m_state.navigation(), &Navigation::changed, this, &LiveMachinesMemory::navigationChanged);
    connect(&m_state.factory(), &ZezuzozRecords::machinesChanged, this, &LiveMachinesMemory::machinesChanged);
}

void LiveMachinesMemory::awaitNewSession(const std::string& machine)
{
    std::set<std::string> known;
    const auto& machines = m_state.factory().feed().machines();
    if (const auto found = std::ranges::find(machines, machine, &Wire::Machine::id); found != machines.end())
        known = MachinesScreenRules::sessionIDs(*found);
    m_awaiting = Awaiting{machine, std::move(known)};
}

void LiveMachinesMemory::startSession(const std::string& machine, const std::string& agent)
{
    awaitNewSession(machine);
    m_state.factory().openSession(machine, agent, newSessionFolder);
}

// Only a change of the machines looks for the session asked for, never the request itself: a
// session that was there when it was asked is known.
void LiveMachinesMemory::machinesChanged()
{
    if (!m_awaiting)
        return;
    const auto& machines = m_state.factory().feed().machines();
    const auto machine = std::ranges::find(machines, m_awaiting->machine, &Wire::Machine::id);
    if (machine == machines.end())
        return;
    const std::optional<std::string> found = MachinesScreenRules::newSession(*machine, m_awaiting->known);
    if (!found)
        return;
    const std::string machineID = machine->id;
    m_awaiting.reset();
    m_state.openLiveSession(machineID, *found);
}

// The request belongs to the machines destination, its live sessions included: leaving it drops it.
void LiveMachinesMemory::navigationChanged()
{
    if (m_state.navigation().destination().kind() != Destination::Kind::machines || m_state.navigation().focusedTask())
        m_awaiting.reset();
}
