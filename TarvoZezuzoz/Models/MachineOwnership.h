#pragma once

// Whose a machine is, as the signed-in member sees it: a machine belongs to the member whose login
// the factory names as its owner. A member without a login owns nothing, so two missing logins
// never make a machine someone's.

#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>

#include <optional>

bool ownsMachine(const std::optional<Wire::Member>& me, const Wire::Machine& machine);
bool isAdmin(const std::optional<Wire::Member>& me);
// The owner, or an admin.
bool managesMachine(const std::optional<Wire::Member>& me, const Wire::Machine& machine);
