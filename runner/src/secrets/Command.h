#pragma once
// `tarvo-runner secrets list|pull`: a repository's secrets for a developer's own checkout. The command
// never talks to the factory itself: it asks the runner daemon on this machine over its hook socket, and
// the daemon asks the factory. `list` shows names only; `pull` writes a gitignored env file of mode 0600.
#include "base/Errors.h"

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace secrets {

struct CliRequest {
    bool list = false;
    std::optional<std::string> repo;
    std::optional<std::filesystem::path> out;
    bool force = false;
    std::string tmux_socket = "tarvo";
};

errors::Status cli(const CliRequest& request, std::ostream& print);

// `git -C folder args...`: its trimmed standard output, or its trimmed standard error as the failure.
errors::Result<std::string> git(const std::filesystem::path& folder, const std::vector<std::string>& args);
// The daemon's hook socket for the runner that uses that tmux socket name.
errors::Result<std::filesystem::path> hook_socket(const std::string& tmux_socket);
// One question to the runner over its socket, and its answer's values.
errors::Result<std::map<std::string, std::string>> ask(const std::filesystem::path& socket, const std::string& repo);
// The ".env.local" text: a header, then NAME="value" lines in name order with \ " $ and line ends escaped.
std::string env_local(const std::map<std::string, std::string>& values);

}  // namespace secrets
