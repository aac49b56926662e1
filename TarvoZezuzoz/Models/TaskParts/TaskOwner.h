#pragma once

// Who owns a task as its owner line shows it, and whom the person may hand it to. "You" is decided
// by member (`isSameMember`, by login), never by a shown name: an owner without a login is nobody's
// "You", also when the person has no login either.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/TaskState.h>

#include <string>
#include <vector>

namespace TaskOwner {

// "You" for the person's own task, otherwise the owner's first name (empty for a blank name).
std::string label(const Agent& owner, const Agent& me);

// Whether the owner shows as plain text rather than as the button that changes the owner: a task
// that is over, or the person's own task that they may not hand on. `canReassign` is asked only for
// the person's own task.
bool isPlain(TaskState state, bool ownerIsMe, bool canReassign);

} // namespace TaskOwner
