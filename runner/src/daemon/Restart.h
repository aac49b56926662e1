#pragma once
// A restart the factory asks for ("runner.restart"): the process ends with status 75 shortly after, and
// the service manager starts it again. Only a runner that its service manager started can count on
// that; any other answers why it cannot restart and keeps running.
#include <optional>
#include <string>

namespace runner {

inline constexpr int kRestartStatus = 75;

// Why this runner must not end itself for a restart; none when it may.
std::optional<std::string> restart_refusal(bool dev_runner, bool launched_by_service);

}  // namespace runner
