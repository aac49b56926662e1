#pragma once

// Whose work and machines are whose in the local machines model. Its records carry people only as
// `Agent` values, without the factory's logins, so the model tells owners apart by name: this is the
// one place that comparison is made.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Machine.h>

#include <string>

namespace LocalOwnership {

bool sameOwner(const Agent& one, const Agent& other);
// A task is own on a machine when its owner owns the machine.
bool isOwnOn(const Agent& taskOwner, const Machine& machine);
// The sample person's.
bool isMine(const Agent& owner);
// "your" for the sample person, else the owner's first name and "'s": "Oskar's".
std::string whose(const Agent& owner);

} // namespace LocalOwnership
