#pragma once

// The one line of plan usage the window's chrome shows: which account is the busiest, and its
// session and week shares as whole percentages.

#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <optional>
#include <string>
#include <vector>

namespace UsageSummary {

// The account's first window spanning five hours.
const UsageWindow* sessionWindow(const UsageAccount& account);
// The account's first window labelled "This week".
const UsageWindow* weekWindow(const UsageAccount& account);
// "Claude Code · max · Personal"; "unknown" stands for a missing account name.
std::string title(const UsageAccount& account);
// The fraction in whole percent, halves away from zero: "34%".
std::string percent(double fraction);
// "34% session · 41% week", compact "34% · 41%"; none without a session window.
std::optional<std::string> text(const UsageAccount& account, bool compact);
// Of the accounts with a session window, the person's own when there are any (an absent login
// matches the accounts without one), else all: the one with the highest session share, the
// earlier on ties. None when no account has a session window.
std::optional<UsageAccount> busiest(const std::vector<UsageAccount>& accounts, const std::optional<std::string>& me);

} // namespace UsageSummary
