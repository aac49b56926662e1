#pragma once
// Finishing a task: its checks run, what the agent left uncommitted is committed under the task's title, the
// branch is checked to still merge into its base and to hold commits of its own, and it is pushed. Exactly
// one "task.finished" answers; a failing check, a refusing pre-commit hook or a conflict stop it before
// anything is pushed, with the check runs in the answer.
#include "base/Errors.h"
#include "protocol/Inbound.h"
#include "protocol/Outbound.h"
#include "tasks/Commit.h"
#include "tasks/Factory.h"
#include "tasks/Needs.h"
#include "tasks/Push.h"

#include <TarvoKit/Wire/Checks.h>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <optional>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace tasks {

using Finish = protocol::inbound::TaskFinish;


// What the checks left: the runs in the order they happened (only the last can have failed) and the checks
// that did not run.
struct Checked {
    std::vector<Wire::CheckRun> runs;
    std::vector<Wire::NotRunCheck> not_run;
};

// The task's worktree, checked, and what its checks left.
struct Prepared {
    std::filesystem::path worktree;
    Checked checked;
};
boost::asio::awaitable<errors::Result<Prepared>> checked_worktree(Factory factory, const Finish& request,
                                                                  std::vector<std::string> machine_tags);

// The request's check lines run in the worktree with the repository's secrets; none when it has none.
boost::asio::awaitable<Checked> run_checks(Factory factory, const Finish& request, std::filesystem::path worktree,
                                           std::vector<std::string> machine_tags);


// The answer for runs whose last one failed.
protocol::outbound::TaskFinished checks_failed(const Finish& request, std::vector<Wire::CheckRun> runs);
// The answer with its "notRun" replaced (left out when empty).
protocol::outbound::TaskFinished with_not_run(protocol::outbound::TaskFinished reply, std::vector<Wire::NotRunCheck> not_run);
// The answer after a push.
protocol::outbound::TaskFinished finished(const Finish& request, Pushed pushed, std::string base, std::string commit);

// How a finish ended short of an error: stopped by a check, a refusing hook or a conflict (the last run is
// the one that failed; `message`, when given, replaces the usual one), or pushed.
struct Stopped {
    Checked checked;
    std::optional<std::string> message;
};
struct Delivered {
    Pushed pushed;
    std::string base;
    std::string commit;
    Checked checked;
};
using Ending = std::variant<Stopped, Delivered>;

// The "task.finished" of an ending.
protocol::outbound::TaskFinished reply_of(const Finish& request, Ending ending);

boost::asio::awaitable<errors::Result<Ending>> finish(Factory factory, const Finish& request,
                                                                  std::vector<std::string> machine_tags);
// The "task.finish" job: one at a time per worktree (beside the other jobs that change it), and exactly one
// "task.finished".
boost::asio::awaitable<void> run(Needs shared, const Finish& request);

}  // namespace tasks
