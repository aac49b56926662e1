#pragma once
// What a task's clean-up forgets besides its worktree: the agents' saved sessions of that worktree and the
// branch's proof folder.
#include "protocol/Inbound.h"

namespace tasks {

using Cleanup = protocol::inbound::TaskCleanup;

// Drops the saved agent sessions of the request's worktree and removes its branch's proof folder; failures
// are logged, never passed on. Blocking.
void forget_proof(const Cleanup& cleanup);

}  // namespace tasks
