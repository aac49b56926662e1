#pragma once
// Opening a task's session: the worktree it runs in (a new one made for it, or the one the factory says it
// has, checked and put back on its branch when that loses nothing), trusted for Claude Code, with the
// repository's factory settings read, its secrets fetched, its images downloaded for the agent, and
// "task.started" sent for a new worktree.
#include "base/Errors.h"
#include "proof/Origin.h"
#include "secrets/Request.h"
#include "tasks/Jobs.h"
#include "tasks/Start.h"
#include "tasks/Tokens.h"
#include "worktree_scripts/Preflight.h"
#include "worktrees/Registry.h"

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tasks {

// What the session starts with.
struct Opened {
    std::string folder;
    // The local copies of the task's images that arrived; the prompt links them.
    std::vector<std::string> images;
    std::optional<std::string> prompt;
    // The repository as owner/name and its secrets, when a repository is known.
    std::optional<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> secrets;
};

// The runner's parts an opening uses; each must outlive the call.
struct OpenPlaces {
    Emit send;
    // Where the request for the repository's secrets waits for its reply.
    secrets::Requests& secrets;
    // The clone lock and the repository roots a new worktree's repository is found with.
    Checkouts checkouts;
    worktrees::Registry& registry;
    WorktreeJobs& jobs;
    // Preflights of one checkout take turns on its stamp.
    worktree_scripts::Locks& preflight;
    // Where the task's images are downloaded from; none when the runner does not know its control plane.
    std::optional<proof::Origin> origin;
};

// The session.open's prompt, cwd, images, worktree request and task record.
boost::asio::awaitable<errors::Result<Opened>> open(OpenPlaces places, std::optional<std::string> prompt,
                                                    std::string cwd, std::vector<std::string> images,
                                                    std::optional<worktrees::Request> worktree, zezuzoz::TaskStart task);

// Checks the factory's existing worktree at `cwd` and gives its folder: on the task's branch, or detached
// and put back on it when no commit would be lost and no merge is in progress. Takes its turn on the folder.
boost::asio::awaitable<errors::Result<std::string>> existing(WorktreeJobs& jobs, std::string cwd,
                                                             const worktrees::Request& request);

}  // namespace tasks
