#pragma once

// What the change-request list and its status chips say, and the live strip's title.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ChangeRequestRules {

struct Chip {
    std::string_view label;
    std::string_view symbol;
    ColorPair color;
};
Chip chip(ChangeRequest::Status status);

// While the plan awaits approval with approvals given and a request not applied yet: the next plan
// version resets them.
std::optional<std::string> approvalsNote(const ZezuzozTask& task, const std::vector<ChangeRequest>& requests);

// The live strip shows while an agent plans or builds and its live log has a line.
bool showsLiveStrip(const ZezuzozTask& task);
// "<agent> is planning" or "<agent> is building".
std::string liveStripTitle(const ZezuzozTask& task);

} // namespace ChangeRequestRules
