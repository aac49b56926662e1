#pragma once
// What finishing and hand-off do before they commit and push a task's work (after `check_task_worktree`
// of tasks/Refs.h has made sure the folder is the task's own worktree on its branch): find whether anything
// is uncommitted, stage it all, count the commits
// beyond the base, and refuse to let values of known secrets leave the machine.
#include "base/Errors.h"

#include <TarvoKit/Wire/Checks.h>

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tasks {

inline constexpr std::chrono::seconds kCommitLimit{180};
// A refusing hook's output is cut to its last lines.
inline constexpr std::size_t kHookLines = 40;
inline constexpr std::string_view kHookCommand = "git commit (pre-commit hook)";

// Whether `git status --porcelain` lists anything.
boost::asio::awaitable<errors::Result<bool>> has_changes(std::filesystem::path worktree);
// `git add -A`, then the staged changes checked for values of known secrets; a hit unstages everything again
// and fails, so the work stays in the worktree as it was.
boost::asio::awaitable<errors::Status> stage_all(std::filesystem::path worktree);

// Commits the staged work under the title with the repository's hooks: made; refused by a hook (its run:
// the commit's exit code and its output's last lines, secrets masked; everything is unstaged again); or
// failed otherwise ("Couldn't commit: " and git's own words), the work left staged.
struct Committed {};
using CommitOutcome = std::variant<Committed, Wire::CheckRun, errors::Error>;
boost::asio::awaitable<CommitOutcome> commit_with_hooks(std::filesystem::path worktree, std::string title);

// Commits on HEAD that the base lacks, counted against the local base, else origin's copy of it; nothing when
// neither can be counted.
boost::asio::awaitable<std::optional<std::uint32_t>> ahead_of(std::filesystem::path worktree, std::string base);

// Refuses a push of HEAD that would carry the value of a secret the runner knows. What is read is every
// commit HEAD has that none of origin's branches known here has, base or not, since those are all a push
// can add: each one's message and its patch, a merge's against what git would have merged by itself. Fails,
// saying why, when those commits cannot be read, so that nothing unread leaves the machine.
boost::asio::awaitable<errors::Status> no_known_secrets(std::filesystem::path worktree);

}  // namespace tasks
