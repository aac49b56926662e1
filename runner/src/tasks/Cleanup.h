#pragma once
// Tidying a task away once the factory is done with it: its worktree and branch removed with the checks of
// the worktree module, its proof folder forgotten, and one "task.cleaned" sentence that says what happened.
// The clean-up takes its turn with the other jobs on the worktree.
#include "protocol/Inbound.h"

#include <boost/asio/awaitable.hpp>
#include <string>
#include <vector>

namespace dispatch {
struct Shared;
}
namespace worktrees {
class Registry;
}

namespace tasks {

using Cleanup = protocol::inbound::TaskCleanup;

struct Cleaned {
    std::string message;
    bool ok = false;
    bool branch_deleted = false;
};

// Never fails: a refusal or an error is the answer's message, with "ok" false. `sessions` are the live
// sessions' working folders when the clean-up started.
boost::asio::awaitable<Cleaned> cleanup(worktrees::Registry& registry, std::vector<std::string> sessions,
                                        Cleanup request);

// Answers "task.cleanup" with exactly one "task.cleaned".
boost::asio::awaitable<void> run_cleanup(dispatch::Shared shared, const Cleanup& request);

}  // namespace tasks
