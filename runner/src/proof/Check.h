#pragma once
// Running a project's shell commands the way a developer's terminal would, but unattended: one command at
// a time in a given folder, with the login shell's PATH, a time limit, and only the end of its output kept.
// The command leads a process group of its own, which is killed when it ends, so nothing it started in the
// background outlives it.
#include "proof/Records.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proof {

using Variables = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::chrono::seconds kCheckLimit{600};
// How long the output may stay open after the command ended before its tail is given up on.
inline constexpr std::chrono::seconds kTailGrace{5};
inline constexpr std::chrono::seconds kLoginShellLimit{10};
inline constexpr std::string_view kPathMarker = "__tarvo_path__=";


// Whether a variable of the runner's environment is handed on to the commands it runs for a project: the
// names a shell and the usual build tools need to find the user, the locale, the terminal and the network.
// The runner's token and every other variable it was started with stay behind.
bool passes_on(std::string_view name);
// The names of the runner's variables that a project's command does not get.
std::vector<std::string> withheld_variables();

// "Stopped after 45 seconds." under a minute, else whole minutes ("Stopped after 10 minutes.").
std::string stop_line(std::chrono::seconds limit);

// Runs `sh -c` with the command in `folder`, its error output joined to its standard output. `variables`
// are set last, over the login PATH. Never fails: a command that cannot start, ends by a signal or runs out
// of time says so in its result.
boost::asio::awaitable<CheckResult> run_check_env(std::chrono::seconds limit, std::filesystem::path folder,
                                                  std::string command, Variables variables,
                                                  std::optional<std::string> login_path);
boost::asio::awaitable<CheckResult> run_check(std::chrono::seconds limit, std::filesystem::path folder,
                                              std::string command, std::optional<std::string> login_path);

// The PATH the shell at `shell` sets up for a login, read from the marker line it prints; nothing when it
// cannot start, prints no marker line or takes over ten seconds.
boost::asio::awaitable<std::optional<std::string>> read_login_path(std::string shell);
// The user's login PATH, looked up once for the runner's life; a failed lookup is kept too. While the
// first caller runs the login shell, later callers wait for its outcome.
boost::asio::awaitable<std::optional<std::string>> login_path();

// The last `n` lines of a text file joined by "\n"; a file that cannot be read counts as empty.
std::string last_lines(const std::filesystem::path& path, std::size_t n);

}  // namespace proof
