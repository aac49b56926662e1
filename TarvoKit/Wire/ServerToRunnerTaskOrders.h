#pragma once

// The factory's orders for the git side of a task on a runner's machine. Paths and branch names
// are carried as the runner's machine and git know them, unchecked.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/OrgRepos.h>

#include <optional>
#include <string>
#include <vector>

namespace Wire {

// Run the repository's checks on one pushed commit; the answer repeats `jobId` and `head`.
struct ServerToRunnerTaskProveChecks {
    std::string taskId;
    std::string jobId;
    // The runner finds the checkout by `repo` or `repoDir`.
    std::optional<std::string> repo{};
    std::optional<std::string> repoDir{};
    std::string branch;
    std::string head;
    std::optional<std::string> base{};
    // The checks script.
    std::string checks;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskProveChecks, (), (taskId, jobId, repo, repoDir, branch, head, base, checks))

struct ServerToRunnerTaskDiff {
    std::string taskId;
    std::string cwd;
    // The remote branch to compare with.
    std::string base;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskDiff, (), (taskId, cwd, base))

struct ServerToRunnerTaskMergeCheck {
    std::string taskId;
    std::string cwd;
    // The remote branch to test the merge into.
    std::string base;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskMergeCheck, (), (taskId, cwd, base))

struct ServerToRunnerTaskMerge {
    std::string taskId;
    std::string cwd;
    std::string branch;
    std::string base;
    std::string title;
    // As in "task.finish": whether the base may be pushed with this machine's own git credentials when the
    // GitHub App can't serve the repository.
    bool fallback = false;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskMerge, (), (taskId, cwd, branch, base, title, fallback))

struct ServerToRunnerTaskHandoff {
    std::string taskId;
    std::string cwd;
    // The repository's main checkout.
    std::string repoDir;
    std::string branch;
    std::optional<std::string> base{};
    std::string title;
    // As in "task.finish".
    bool fallback = false;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskHandoff, (), (taskId, cwd, repoDir, branch, base, title, fallback))

// Remove the task's worktree and possibly its branch.
struct ServerToRunnerTaskCleanup {
    std::string taskId;
    // The worktree to remove.
    std::string cwd;
    std::string repoDir;
    std::string branch;
    bool merged = false;
    // Commits recorded for the branch; the runner deletes the branch only when its tip is one of them.
    std::vector<std::string> heads;
    std::optional<std::string> repo{};
    std::optional<WorktreeScripts> scripts{};
    // Absent and false differ here, though the runner reads both as false.
    std::optional<bool> deleteRemote{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskCleanup, (), (taskId, cwd, repoDir, branch, merged, heads, repo, scripts, deleteRemote))

} // namespace Wire

// A missing "fallback" or "merged" reads as false, as the runner reads it.
WIRE_DEFAULTS(Wire::ServerToRunnerTaskHandoff, fallback)
WIRE_DEFAULTS(Wire::ServerToRunnerTaskMerge, fallback)
WIRE_DEFAULTS(Wire::ServerToRunnerTaskCleanup, merged, heads)

// The runner refuses a null "deleteRemote".
WIRE_STRICT_NON_NULL(Wire::ServerToRunnerTaskCleanup, deleteRemote)

WIRE_CODING(Wire::ServerToRunnerTaskProveChecks)
WIRE_CODING(Wire::ServerToRunnerTaskDiff)
WIRE_CODING(Wire::ServerToRunnerTaskMergeCheck)
WIRE_CODING(Wire::ServerToRunnerTaskMerge)
WIRE_CODING(Wire::ServerToRunnerTaskHandoff)
WIRE_CODING(Wire::ServerToRunnerTaskCleanup)
