#pragma once
// Settling where a new task's worktree comes from: a folder on this machine inside a repository, or the
// checkout of a GitHub repository named owner/name (cloned when the machine has none), with the base
// brought up to date from origin. Finding and fetching or cloning a repository's checkout happens under
// the clone lock; a folder takes no lock.
#include "base/Errors.h"
#include "protocol/Payloads.h"
#include "tasks/Places.h"
#include "tasks/Tokens.h"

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

}  // namespace tasks
