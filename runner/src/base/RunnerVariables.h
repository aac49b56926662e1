#pragma once
// The environment variables that set the runner itself: where it connects, with which token and id, its
// tmux server, its updates and error reports. They are the runner's alone. Its tmux server, and so every
// program of every session, starts without them: an agent that printed its environment would otherwise
// show the runner's token to whoever watches the session, and a runner an agent starts to try a change
// would connect as this one.
#include <array>
#include <string_view>

namespace runner_variables {

inline constexpr auto kRunnerVariables = std::to_array<std::string_view>({
    "TARVO_URL",
    "TARVO_TOKEN",
    "TARVO_RUNNER_ID",
    "TARVO_TEST",
    "TARVO_TMUX_SOCKET",
    "TARVO_TMUX",
    "TARVO_UPDATE_URL",
    "TARVO_AUTO_UPDATE",
    "TARVO_RELEASE_KEY",
    "TARVO_TELEMETRY",
    "TARVO_TASK_FETCH_URL",
    "TARVO_TASK_PUSH_URL",
    "TARVO_TEST_STOP_AT",
});

consteval bool is_runner_variable(std::string_view name) {
    for (const auto variable : kRunnerVariables)
        if (variable == name) return true;
    return false;
}

}  // namespace runner_variables
