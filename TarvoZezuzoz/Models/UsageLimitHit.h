#pragma once

// Whether a machine of the local model has reached one of its usage limits, read against the usage
// accounts the limits name.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <optional>
#include <string>
#include <vector>

namespace UsageLimitHit {

// The fraction as a whole percent, cut toward zero; a hair of rounding error (0.29 × 100 is
// 28.999…) does not cost a point.
int wholePercent(double fraction);
// The first limit, in the machine's order, whose account's window is used to at least the limit:
// "Claude Code session at 85% (limit 80%) · resets 11:41 PM", or " week at " for the weekly window.
// A limit on an account not among `accounts` is passed over. None when no limit is reached.
std::optional<std::string> firstReached(const Machine& machine, const std::vector<UsageAccount>& accounts);

} // namespace UsageLimitHit
