#pragma once
// tasks::WorktreeJobs: the jobs that change one worktree (finishing, merging, handing off, cleaning up) take
// turns, keyed by the worktree's folder. Two at once would commit, merge or remove under each other's
// feet; jobs on different worktrees never wait for each other.
#include "runtime/PathLocks.h"

namespace tasks {

using WorktreeJobs = runtime::PathLocks;

}  // namespace tasks
