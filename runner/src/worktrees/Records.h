#pragma once
// The worktree a new session asks for, and the repositories and worktrees "worktrees" reports.
#include <TarvoKit/Wire/RunnerMachineReports.h>
#include <TarvoKit/Wire/TaskStart.h>

namespace worktrees {

using Request = Wire::WorktreeSpec;
using Worktree = Wire::RunnerWorktree;
using Repo = Wire::RunnerWorktreeRepo;

}  // namespace worktrees
