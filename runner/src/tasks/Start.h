#pragma once
// Settling where a new task's worktree comes from: a folder on this machine inside a repository, or the
// checkout of a GitHub repository named owner/name (cloned when the machine has none), with the base
// brought up to date from origin. Finding and fetching or cloning a repository's checkout happens under
// the clone lock; a folder takes no lock.
#include "base/Errors.h"
#include "repos/Cloning.h"
#include "repos/Registry.h"
#include "tasks/Fetch.h"
#include "tasks/Places.h"
#include "tasks/Tokens.h"
#include "worktree_scripts/Preflight.h"
#include "worktree_scripts/Scripts.h"
#include "worktrees/Records.h"
#include "worktrees/Registry.h"
#include "zezuzoz/Records.h"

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

// The runner's parts a settling of the repository uses; each must outlive the call.
struct Checkouts {
    // Held from the scan of checkouts to the end of the fetch or clone.
    repos::CloneLock& cloning;
    // Told of a new clone.
    repos::Registry& repos;
    // Where a GitHub fetch or clone waits for its token.
    Tokens& tokens;
};

// Under the clone lock: the checkout of owner/name a scan of the places finds, fetched, or else a fresh clone
// into the runner's own folder. `branch` is handed back as it is.
boost::asio::awaitable<errors::Result<Settled>> from_repository(Checkouts checkouts, const std::string& owner,
                                                                const std::string& name, const Places& places,
                                                                FetchRequest fetch, std::string branch);

// `folder` (possibly empty, "~" allowed) decides when it is not blank; else `repo` as owner/name.
boost::asio::awaitable<errors::Result<Settled>> settle(Checkouts checkouts, Emit send, std::string task_id, std::string folder,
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

// A task's creation scripts with what they run with: the repository's secrets and the login shell's PATH.
struct TaskScripts {
    Wire::WorktreeScripts scripts;
    worktree_scripts::Secrets secrets;
    std::optional<std::string> path;
};

// The runner's parts a start uses; each must outlive the call.
struct StartPlaces {
    Checkouts checkouts;
    worktrees::Registry& registry;
    // Preflights of one checkout take turns on its stamp.
    worktree_scripts::Locks& preflight;
};

// Settles the repository and makes the task's worktree on "agent/<name>" from origin's copy of the base.
// With scripts, the repository's create script (when it has one) makes the worktree, then its preflight and
// setup run; their progress lines go to `send` and a failure takes back the worktree.
boost::asio::awaitable<errors::Result<Started>> start(StartPlaces runner, Emit send, std::string task_id,
                                                      std::string folder, worktrees::Request request, Places places,
                                                      std::optional<std::string> repo,
                                                      std::optional<TaskScripts> scripts);

}  // namespace tasks
