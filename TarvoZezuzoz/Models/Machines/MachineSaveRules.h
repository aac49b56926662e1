#pragma once

// Saving a machine from the set-up sheet. A machine's id is its name and its identity, so a save
// needs a name no other machine has; an edit may keep its id or change it, and replaces the machine
// the sheet opened on, sessions and all, wherever it stands in the list.

#include <TarvoZezuzoz/Models/Machine.h>

#include <optional>
#include <string>
#include <vector>

namespace MachineSaveRules {

// Why the machine cannot be saved, as the sheet shows it; none when it can. `editing` is the id the
// sheet opened on, none for a new machine.
std::optional<std::string> refusal(const std::vector<Machine>& machines, const Machine& machine,
                                   const std::optional<std::string>& editing);
// The list with the machine saved: in the place of the machine the sheet opened on, else at the end
// (a new machine, or an edit of one that is gone).
std::vector<Machine> saved(std::vector<Machine> machines, Machine machine, const std::optional<std::string>& editing);

} // namespace MachineSaveRules
