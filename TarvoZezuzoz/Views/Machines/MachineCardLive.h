#pragma once

// What every part of a machine card reads from the live client: the machine by its id, and where
// its runner's update stands.

#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>

#include <TarvoKit/Wire/Machines.h>

#include <string>

class AppState;
class ZezuzozRecords;

namespace MachineCardLive {

// None while signed out or when no machine has the id.
const Wire::Machine* machine(const AppState& state, const std::string& id);
MachineCardRules::UpdateStage stage(const ZezuzozRecords& client, const Wire::Machine& machine);

} // namespace MachineCardLive
