#pragma once
// The commit a task's worktree stands on, which a proof is recorded against.
#include <filesystem>
#include <optional>
#include <string>

namespace proof {

// The trimmed output of `git rev-parse HEAD` in the worktree when it is a commit id (at least seven hex
// digits), or none when git fails or says something else, as for an unborn HEAD. Blocking: it runs
// git, without taking git's optional locks so that it never gets in the agent's way.
std::optional<std::string> head(const std::filesystem::path& worktree);

}  // namespace proof
