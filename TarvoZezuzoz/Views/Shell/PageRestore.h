#pragma once

// Which page the window shows once a factory's goals are known: the page the person left on that
// factory when it still exists (a renamed goal followed to its new name), and otherwise a repair of
// a goal page whose goal went away.

#include <TarvoZezuzoz/Models/Destination.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PageRestore {

// The page to switch to, or none to keep `current`. `goals` are the factory's goal names in order,
// `renamed` maps an old goal name to its new one.
std::optional<Destination> destinationAfterSnapshot(const Destination& current, const std::vector<std::string>& goals,
                                                    const std::optional<std::string>& focusedGoal,
                                                    const std::optional<Destination>& remembered,
                                                    const std::map<std::string, std::string>& renamed);

} // namespace PageRestore
