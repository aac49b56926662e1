#pragma once
// Making the git worktree a session is opened in: the branch "agent/" and the name, in the folder the name
// gives beside the repository, reused when it is already there on that branch.
#include "base/Errors.h"
#include "protocol/Payloads.h"

#include <boost/asio/awaitable.hpp>
#include <string>

namespace worktrees {

// `cwd` as the factory typed it ("~" forms allowed) names a folder of the repository. Gives the worktree's
// folder in home-relative form. The repository is added to REPOS once its root is known, whatever follows.
boost::asio::awaitable<errors::Result<std::string>> create(std::string cwd, Request request);

}  // namespace worktrees
