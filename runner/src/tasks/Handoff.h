#pragma once
// Handing a task's work off this machine: whatever is uncommitted in its worktree becomes a work-in-progress
// commit, and the task branch is pushed; the worktree, its branch and its sessions stay as they are.
#include "base/Errors.h"
#include "protocol/Inbound.h"
#include "tasks/Needs.h"
#include "tasks/Push.h"

#include <boost/asio/awaitable.hpp>
#include <string>

namespace tasks {

using Handoff = protocol::inbound::TaskHandoff;

// What a hand-off pushed: HEAD after the work-in-progress commit, and how the push went.
struct HandedOff {
    std::string commit;
    std::string pushed;
};

// The push's token request waits in `tokens`, which must outlive the hand-off.
boost::asio::awaitable<errors::Result<HandedOff>> handoff(Emit emit, Tokens& tokens, const Handoff& request);
// The "task.handoff" job: one hand-off at a time per worktree (beside the other jobs that change it), and
// exactly one "task.handed_off".
boost::asio::awaitable<void> run_handoff(Needs shared, const Handoff& request);

}  // namespace tasks
