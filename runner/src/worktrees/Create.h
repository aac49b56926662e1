#pragma once
// Making the git worktree an agent works in: the branch "agent/" and the name, in the folder the name gives
// beside the repository, reused when it is already there on that branch. Two creations of one folder run
// one after the other, so the second finds the first one's worktree instead of racing it.
#include "base/Errors.h"
#include "worktrees/Records.h"
#include "worktrees/Registry.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace worktrees {

// The repository's scripts that take part in making a task's worktree.
enum class Phase { create, preflight, setup };

// What a script run is told: the repository, the worktree's folder and its branch.
struct Place {
    std::filesystem::path repo;
    std::filesystem::path worktree;
    std::string branch;
};

// A task's scripts. `create`, when not blank, makes the worktree instead of git; `run` runs one phase and
// its failure is reported as it is.
struct Scripts {
    std::optional<std::string> create;
    std::function<boost::asio::awaitable<errors::Status>(Phase, Place)> run;
};

// A task's worktree of `repo` (its main checkout) on "agent/<name>", from `base` when the branch is new and
// origin has no copy of it. With scripts: the create script (when there is one), the preflight and the
// setup run, and a failure of any takes back what was made. Gives the folder in home-relative form.
boost::asio::awaitable<errors::Result<std::string>> create_with(Registry& registry, std::filesystem::path repo,
                                                                std::string name, std::string base,
                                                                std::optional<Scripts> scripts);

// A session's worktree, no scripts: `cwd` as the factory typed it ("~" forms allowed) names a folder of
// the repository. The repository is added to the registry once its root is known, whatever follows.
boost::asio::awaitable<errors::Result<std::string>> create(Registry& registry, std::string cwd, Request request);

// Adds the task's worktree with git: the local branch, origin's copy of it (a local branch behind it is
// moved up first) or a new branch from `base`; the branch never tracks an upstream.
boost::asio::awaitable<errors::Status> add(std::filesystem::path repo, std::filesystem::path path,
                                           std::string branch, std::string base, bool existed);

// Takes back a half-made worktree: the worktree, git's record of it, its branch unless the branch was there
// before, and the folders left empty. Never fails.
boost::asio::awaitable<void> undo(std::filesystem::path repo, std::filesystem::path path, std::string branch,
                                  bool existed);

}  // namespace worktrees
