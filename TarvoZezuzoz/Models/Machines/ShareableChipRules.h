#pragma once

// What a task's shareable chip says and does: whether the task may run in teammates' team slots or
// only on its owner's machines, told to the owner as "your" machines and to everyone else by the
// owner's first name. Only the owner may switch it.

#include <optional>
#include <string>

namespace ShareableChipRules {

struct Facts {
    bool shareable = false;
    // The task is the viewer's own.
    bool mine = false;
    std::string ownerFirstName;
};

std::string text(const Facts& facts);
std::string tooltip(const Facts& facts);
// The shareable flag a click asks for: the opposite of the current one on one's own task; none on
// someone else's, where a click does nothing.
std::optional<bool> clicked(const Facts& facts);

} // namespace ShareableChipRules
