#pragma once

// The checks a task's change must pass and the commits of its branch: checks a runner did not run
// and how each was resolved, single check runs, the checks that must run on a Mac, and commits with
// their per-file line counts.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// A check command a runner did not run when it finished a task.
struct NotRunCheck {
    std::string command;
    std::string reason;
    std::optional<NotRunKind> kind;
};
BOOST_DESCRIBE_STRUCT(NotRunCheck, (), (command, reason, kind))

// The factory's entry for a check not run for a task, with how it was resolved; the proof views tell
// entries apart by `command`.
struct TaskNotRun {
    std::string command;
    std::string reason;
    NotRunKind kind = NotRunKind::requirement;
    NotRunStatus status = NotRunStatus::open;
    std::optional<std::string> machine;
    std::uint64_t at = 0;
    std::optional<std::string> note;
    std::optional<std::string> by;
    std::optional<std::uint64_t> resolvedAt;
    // The CI job that can prove the check instead, and a link to its run.
    std::optional<std::string> cover;
    std::optional<std::string> url;
};
BOOST_DESCRIBE_STRUCT(TaskNotRun, (), (command, reason, kind, status, machine, at, note, by, resolvedAt, cover, url))

struct CheckRun {
    std::string command;
    // None when the process ended without an exit code (killed).
    std::optional<std::int32_t> code;
    bool timedOut = false;
    std::uint64_t ms = 0;
    std::string output;
};
BOOST_DESCRIBE_STRUCT(CheckRun, (), (command, code, timedOut, ms, output))

struct AppleChecks {
    AppleChecksState state = AppleChecksState::waiting;
    // The commit the checks run on.
    std::string head;
    std::vector<std::string> commands;
    // What a machine must offer to run the commands.
    std::vector<std::string> needs;
    std::optional<std::string> machine;
    std::optional<std::string> reason;
    std::vector<CheckRun> checks;
    std::uint64_t at = 0;
    std::optional<std::string> message;
};
BOOST_DESCRIBE_STRUCT(AppleChecks, (), (state, head, commands, needs, machine, reason, checks, at, message))

// Line counts of one changed file.
struct DiffStat {
    std::string path;
    std::uint32_t added = 0;
    std::uint32_t removed = 0;
};
BOOST_DESCRIBE_STRUCT(DiffStat, (), (path, added, removed))

struct DiffCommit {
    std::string sha;
    std::string subject;
    std::optional<std::string> body;
    std::string author;
    std::uint64_t at = 0;
    std::uint32_t added = 0;
    std::uint32_t removed = 0;
    std::vector<DiffStat> files;
    std::string patch;
    // True when `patch` was cut short.
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(DiffCommit, (), (sha, subject, body, author, at, added, removed, files, patch, truncated))

} // namespace Wire

WIRE_DEFAULTS(Wire::AppleChecks, commands, needs, checks)
WIRE_DEFAULTS(Wire::DiffCommit, files)

WIRE_CODING(Wire::NotRunCheck)
WIRE_CODING(Wire::TaskNotRun)
WIRE_CODING(Wire::CheckRun)
WIRE_CODING(Wire::AppleChecks)
WIRE_CODING(Wire::DiffStat)
WIRE_CODING(Wire::DiffCommit)
// The commits fetch answers with a JSON array of commits.
WIRE_CODING(std::vector<Wire::DiffCommit>)
