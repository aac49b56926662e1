#pragma once

// Which page the window shows once a factory's goals are known: the page the person left on that
// factory when it still exists, and otherwise a repair of a goal page whose goal went away. Goal pages
// name their goal by id; a page remembered by an older version names it by name, which is followed
// (through a rename, to the new name) while exactly one goal has it.

#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/Goal.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PageRestore {

// The page to switch to, or none to keep `current`. `goals` are the factory's goals in order,
// `focusedGoal` the id of the open task's goal, `renamed` maps an old goal name to its new one.
std::optional<Destination> destinationAfterSnapshot(const Destination& current, const std::vector<Goal>& goals,
                                                    const std::optional<std::string>& focusedGoal,
                                                    const std::optional<Destination>& remembered,
                                                    const std::map<std::string, std::string>& renamed);

} // namespace PageRestore
