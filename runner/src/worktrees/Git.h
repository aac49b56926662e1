#pragma once
// The worktree module's git: one command in one folder, 20 seconds at most, no credential prompt, no
// optional locks; and what the module asks of a repository with it.
#include "base/Errors.h"
#include "worktrees/Names.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <string>
#include <vector>

namespace worktrees {

// git's standard output (invalid UTF-8 replaced, untrimmed), or git's own message: its error lines without
// their "fatal: " and "error: " starts, or "git <arguments> failed" when it printed none. A run past the
// limit fails with "git <first argument> timed out".
boost::asio::awaitable<errors::Result<std::string>> git(std::filesystem::path dir, std::vector<std::string> args);
// Whether the repository has the local branch; false on any failure.
boost::asio::awaitable<bool> has_branch(std::filesystem::path dir, std::string branch);
// The repository's worktrees in git's order, the main checkout first.
boost::asio::awaitable<errors::Result<std::vector<Listed>>> list(std::filesystem::path dir);
// The main checkout of the repository that holds `dir`, as git prints it.
boost::asio::awaitable<errors::Result<std::filesystem::path>> main_root(std::filesystem::path dir);

}  // namespace worktrees
