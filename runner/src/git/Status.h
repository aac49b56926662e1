#pragma once
// The git state of one folder (branch, distance from its upstream, changed paths, linked worktree), read
// with short-lived git commands that may not take more than a few seconds each.
#include <TarvoKit/Wire/RunnerMachineReports.h>

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git {

// The state of a session's folder, as "git" carries it.
using GitState = Wire::RunnerGitState;

inline constexpr std::chrono::milliseconds LIMIT{5000};

// Runs `git -C folder args...` with no optional locks and no credential prompt; its standard output when it
// exited with status 0 within `limit` (git is killed when the limit passes), nothing otherwise.
boost::asio::awaitable<std::optional<std::string>> git(std::filesystem::path folder, std::vector<std::string> args,
                                                       std::chrono::milliseconds limit = LIMIT);

// Whether git could find a repository from the folder: a ".git" in it or in a folder above it (also when
// the folder cannot be looked at, so that git itself decides). Without one any git program there only fails.
bool inside_repository(const std::filesystem::path& folder);

// The folder's state; nothing when its status listing cannot be read.
boost::asio::awaitable<std::optional<GitState>> status(std::filesystem::path folder);

// Reads `git status --porcelain=v2 --branch` output; `worktree` stays false.
GitState parse_status(std::string_view text);

}  // namespace git
