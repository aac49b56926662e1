#pragma once

// Who an activity entry names, as a person or agent identity for its avatar and first name. A
// member's entry carries their login, and the login decides: two people may share a first name or
// even a display name. Otherwise only the built-in agents and the reviewer are found, by their
// exact full name. A first name alone never finds anyone.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>

#include <optional>
#include <vector>

namespace ZezuzozData {

// `people` are the live people when there are any, else the sample people; the built-in agents
// and the reviewer are searched after them.
std::optional<Agent> identity(const ActivityItem& entry, const std::vector<Agent>& people);

} // namespace ZezuzozData
