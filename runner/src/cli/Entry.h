#pragma once
// Small helpers beside the process entry, shared by the daemon and the subcommands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runner {

// Whether launchd (as the runner's agent) or systemd (as its user unit) started this process.
bool launched_by_service();
// The same test on given inputs; null variables count as unset.
bool launched_by_service(const char* xpc_service_name, const char* invocation_id, std::string_view cgroup);

// Shown before a daemon refuses to start beside the service's own runner.
std::string second_runner_message(std::string_view runner_id, std::uint32_t pid);
// Shown before a daemon refuses to start beside a runner already running in this home on the same tmux
// socket, whose pid is known when it could be read.
std::string runner_here_message(std::string_view tmux_socket, std::optional<std::uint32_t> pid);
// The same refusal for a runner already running in this home under the same runner id, on any socket.
std::string runner_id_here_message(std::string_view runner_id, std::optional<std::uint32_t> pid);

// The machine name the runner reports: the host name without ".local" suffixes, lower-cased.
std::string hostname();
std::string hostname_from(std::string_view raw);

}  // namespace runner
