// Tests of the runner's worktrees module.
