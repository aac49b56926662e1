#pragma once
// Tidying a task away once the factory is done with it: the repository's teardown and archive scripts run
// first when it has them, then its worktree and branch are removed with the checks of the worktree module
// (unless the archive script took them), a merged task's branch on origin goes too when asked for and the
// GitHub App can delete it (tasks/RemoteBranch.h), its proof folder is forgotten, and one "task.cleaned"
// sentence says what happened. The clean-up takes its turn with the other jobs on the worktree.
#include "base/Errors.h"
#include "protocol/Inbound.h"
#include "secrets/Request.h"
#include "tasks/Factory.h"
#include "tasks/Needs.h"
#include "tasks/Tokens.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// What the teardown and archive scripts did: their lines, the stopped-programs line between them, and
// whether the task branch is gone from the main checkout after them.
struct ScriptsRan {
    std::vector<std::string> notes;
    bool branch_gone = false;
};

// Runs the teardown, stops the programs left in the worktree, then runs the archive, each in the main
// checkout with the repository's secrets, asked for through `secrets`; the first failure ends it. Refused
// while a session works in the worktree, or when the worktree is the main checkout.
boost::asio::awaitable<errors::Result<ScriptsRan>> cleanup_scripts(worktrees::Registry& registry, Emit emit,
                                                                   secrets::Requests& secrets,
                                                                   const std::vector<std::string>& sessions,
                                                                   std::filesystem::path worktree,
                                                                   const Cleanup& request,
                                                                   std::optional<std::string> login_path);

// Never fails: a refusal or an error is the answer's message, with "ok" false. `sessions` are the live
// sessions' working folders when the clean-up started; the factory's `emit` carries the scripts' progress
// lines, which run with `login_path` as their PATH, and the secrets and token requests.
boost::asio::awaitable<Cleaned> cleanup(worktrees::Registry& registry, Factory factory,
                                        std::vector<std::string> sessions, Cleanup request,
                                        std::optional<std::string> login_path);

// Answers "task.cleanup" with exactly one "task.cleaned".
boost::asio::awaitable<void> run_cleanup(Needs shared, const Cleanup& request);

}  // namespace tasks
