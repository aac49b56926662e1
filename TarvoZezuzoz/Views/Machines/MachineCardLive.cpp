#include "MachineCardLive.h"

#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <algorithm>

namespace MachineCardLive {

const Wire::Machine* machine(const AppState& state, const std::string& id)
{
    const ZezuzozRecords& client = state.factory();
    const auto& machines = client.feed().machines();
    const auto found = std::find_if(machines.begin(), machines.end(), [&](const Wire::Machine& each) { return each.id == id; });
    return found == machines.end() ? nullptr : &*found;
}

MachineCardRules::UpdateStage stage(const ZezuzozRecords& client, const Wire::Machine& machine)
{
    using Kind = ZezuzozMachines::RunnerUpdatePhase::Kind;
    using Stage = MachineCardRules::UpdateStage;
    switch (ZezuzozMachines::updatePhase(machine, client.feed().runnerLatest()).kind) {
    case Kind::current: return Stage::current;
    case Kind::restarting: return Stage::restarting;
    case Kind::installing:
    case Kind::checking: return Stage::busy;
    default: return Stage::other;
    }
}

} // namespace MachineCardLive
