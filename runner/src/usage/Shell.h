#pragma once
// The agents' own command lines run through the user's login shell, so that the PATH and set-up of the
// user's interactive login apply.
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace usage {

// Runs `command` with the login shell's "-l", "-i", "-c" as a probe (`child::probe`: in `cwd`, else a
// private empty folder), standard input and error on the null device: its standard output, whatever its
// exit status; nothing when it cannot start or `limit` passes (it is then killed with its group).
boost::asio::awaitable<std::optional<std::string>> shell_output(std::string command,
                                                                std::optional<std::filesystem::path> cwd,
                                                                std::chrono::steady_clock::duration limit);

}  // namespace usage
