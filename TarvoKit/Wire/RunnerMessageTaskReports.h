#pragma once

// A runner's reports on the git work it does for a task. The answers share a pattern: `ok` says
// whether the work succeeded and `message` carries a detail, the error when `ok` is false.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Checks.h>
#include <TarvoKit/Wire/Coding.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// The task's worktree is ready.
struct RunnerMessageTaskStarted {
    std::string taskId;
    std::optional<std::string> repo{};
    // The checkout the task's work comes from, on the runner's machine.
    std::string repoDir;
    std::string base;
    std::optional<std::string> project{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskStarted, (), (taskId, repo, repoDir, base, project))

// What became of the repository's settings file, in the runner's own "task.started".
struct RunnerTaskFileReport {
    bool found = false;
    // The settings keys the file set.
    std::vector<std::string> keys;
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(RunnerTaskFileReport, (), (found, keys, error))

// The rules the repository's settings give the task, in the runner's own "task.started".
struct RunnerTaskRules {
    std::vector<std::string> highRiskPaths;
    // Written as null when the task has no limit.
    std::optional<std::uint64_t> maxDiffLines{};
    std::optional<bool> autoMerge{};
};
BOOST_DESCRIBE_STRUCT(RunnerTaskRules, (), (highRiskPaths, maxDiffLines, autoMerge))

struct RunnerMessageTaskFinished {
    std::string taskId;
    bool ok = false;
    // How the branch was pushed, when it was: "app" or "fallback".
    std::optional<std::string> pushed{};
    std::optional<std::string> owner{};
    std::optional<std::string> repo{};
    std::string branch;
    std::optional<std::string> base{};
    std::optional<std::string> commit{};
    std::optional<std::string> reason{};
    std::optional<std::string> message{};
    // Absent and empty differ: absent means the runner ran no checks.
    std::optional<std::vector<CheckRun>> checks{};
    std::optional<std::vector<NotRunCheck>> notRun{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskFinished, (),
    (taskId, ok, pushed, owner, repo, branch, base, commit, reason, message, checks, notRun))

struct RunnerMessageTaskChecksProved {
    std::string taskId;
    std::string jobId;
    // The commit the checks ran on.
    std::string head;
    bool ok = false;
    std::vector<CheckRun> checks;
    std::optional<std::string> message{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskChecksProved, (), (taskId, jobId, head, ok, checks, message))

struct RunnerMessageTaskDiff {
    std::string taskId;
    bool ok = false;
    std::vector<DiffStat> files;
    std::string patch;
    // True when the runner cut the patch short.
    bool truncated = false;
    std::optional<std::string> message{};
    std::optional<std::vector<DiffCommit>> commits{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskDiff, (), (taskId, ok, files, patch, truncated, message, commits))

struct RunnerMessageTaskMerged {
    std::string taskId;
    bool ok = false;
    std::optional<std::string> commit{};
    std::optional<std::string> message{};
    // What became of the branch: "deleted", "gone", "moved" or "failed: " and the error.
    std::optional<std::string> branch{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskMerged, (), (taskId, ok, commit, message, branch))

struct RunnerMessageTaskMergeCheck {
    std::string taskId;
    bool ok = false;
    // True when the branch merges into its base without conflicts.
    bool clean = false;
    std::vector<std::string> conflicts;
    std::optional<std::string> message{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskMergeCheck, (), (taskId, ok, clean, conflicts, message))

struct RunnerMessageTaskHandedOff {
    std::string taskId;
    bool ok = false;
    std::optional<std::string> pushed{};
    std::optional<std::string> commit{};
    std::optional<std::string> message{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskHandedOff, (), (taskId, ok, pushed, commit, message))

// One line from the worktree scripts or checks being run.
struct RunnerMessageTaskProgress {
    std::string taskId;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskProgress, (), (taskId, text))

struct RunnerMessageTaskCleaned {
    std::string taskId;
    bool ok = false;
    bool branchDeleted = false;
    std::optional<std::string> message{};
};
BOOST_DESCRIBE_STRUCT(RunnerMessageTaskCleaned, (), (taskId, ok, branchDeleted, message))

} // namespace Wire

WIRE_DEFAULTS(Wire::RunnerMessageTaskChecksProved, checks)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerTaskRules, maxDiffLines)
WIRE_DEFAULTS(Wire::RunnerMessageTaskDiff, files)
WIRE_DEFAULTS(Wire::RunnerMessageTaskMergeCheck, conflicts)

WIRE_CODING(Wire::RunnerMessageTaskStarted)
WIRE_CODING(Wire::RunnerTaskFileReport)
WIRE_CODING(Wire::RunnerTaskRules)
WIRE_CODING(Wire::RunnerMessageTaskFinished)
WIRE_CODING(Wire::RunnerMessageTaskChecksProved)
WIRE_CODING(Wire::RunnerMessageTaskDiff)
WIRE_CODING(Wire::RunnerMessageTaskMerged)
WIRE_CODING(Wire::RunnerMessageTaskMergeCheck)
WIRE_CODING(Wire::RunnerMessageTaskHandedOff)
WIRE_CODING(Wire::RunnerMessageTaskProgress)
WIRE_CODING(Wire::RunnerMessageTaskCleaned)
