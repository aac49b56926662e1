#pragma once
// Settling where a new task's worktree comes from: a folder on this machine inside a repository, or the
// checkout of a GitHub repository named owner/name (cloned when the machine has none), with the base
// brought up to date from origin. Finding and fetching or cloning a repository's checkout happens under
// the clone lock; a folder takes no lock.
#include "base/Errors.h"
#include "protocol/Payloads.h"
#include "tasks/Places.h"
#include "tasks/Tokens.h"
#include "worktrees/Registry.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>

namespace tasks {

struct Settled {
    std::filesystem::path repo_dir;  // the repository's main checkout
    std::string base;                // the branch of origin the worktree starts from
    std::string branch;              // "agent/" and the worktree name
};

// `folder` (possibly empty, "~" allowed) decides when it is not blank; else `repo` as owner/name.
boost::asio::awaitable<errors::Result<Settled>> settle(Emit send, std::string task_id, std::string folder,
                                                       worktrees::Request request, Places places,
                                                       std::optional<std::string> repo);

// A new task's worktree: its folder as creation gives it, the repository's main checkout shortened for
// display, and the branch of origin it started from.
struct Started {
    std::string worktree;
    std::string repo_dir;
    std::string base;
};

// Whether the task has a create, preflight or setup script that is not blank: those run while its worktree
// is made. Checks, teardown and archive run later and do not count.
bool has_creation_scripts(const std::optional<Wire::WorktreeScripts>& scripts);

// Settles the repository and makes the task's worktree on "agent/<name>" from origin's copy of the base.
// This runner does not run a repository's creation scripts yet, so a task that has them is refused before
// any git rather than given a worktree its scripts never prepared.
boost::asio::awaitable<errors::Result<Started>> start(worktrees::Registry& registry, Emit send, std::string task_id,
                                                      std::string folder, worktrees::Request request, Places places,
                                                      std::optional<std::string> repo,
                                                      std::optional<Wire::WorktreeScripts> scripts);

}  // namespace tasks
