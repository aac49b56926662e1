#pragma once

// The status line of the app's own update check, as the Updates pane shows it.

#include <chrono>
#include <optional>
#include <string>

namespace UpdateStatus {

// The last check's answer: none before the first (or since the channel changed); an answer without a
// version when nothing newer was found.
using CheckResult = std::optional<std::optional<std::string>>;

// "0.2.0 is available", "Up to date", "Not checked yet", or "Checked " and the check's time
// relative to now ("Checked 5 minutes ago").
std::string line(const CheckResult& result, const std::optional<std::chrono::system_clock::time_point>& lastChecked,
                 std::chrono::system_clock::time_point now);

} // namespace UpdateStatus
