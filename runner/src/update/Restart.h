#pragma once
// A restart the factory asks for ("runner.restart"): the runner stops with status 75 shortly after, and
// the service manager starts it again. Only a runner that its service manager started can count on
// that; any other answers why it cannot restart and keeps running.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace update {

inline constexpr int kRestartStatus = 75;

// Why this runner must not end itself for a restart; none when it may.
std::optional<std::string> restart_refusal(bool dev_runner, bool launched_by_service);

// What the restart handler works with. Unless told otherwise a runner counts as one that its service
// manager did not start, so that it never ends itself with nothing to start it again.
struct Restart {
    std::optional<std::string> refusal = restart_refusal(false, false);
    // How long the runner goes on after accepting, so that the frames around the request are handled.
    std::chrono::milliseconds delay{300};
    // Stops the runner with an exit status.
    std::function<void(int)> stop;
};

}  // namespace update
