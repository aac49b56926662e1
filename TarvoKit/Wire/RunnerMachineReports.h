#pragma once

// What a runner reports about the machine it runs on, in the kinds only the factory reads: the
// agents it can start, the repository checkouts and worktrees it holds, each session's git state,
// a listing of folders, a folder's git work and a file's metadata and bytes.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// An agent the runner can start, in "agents".
struct RunnerAgentOffer {
    std::string id;
    std::string label;
    // Whether the agent starts on a prompt of its own.
    bool takesPrompt = false;
};
BOOST_DESCRIBE_STRUCT(RunnerAgentOffer, (), (id, label, takesPrompt))

// A checkout of a GitHub repository on the machine, in "repos".
struct RunnerCheckout {
    // owner/name
    std::string repo;
    std::string path;
    // Whether the runner cloned it into its own folder.
    bool managed = false;
    // When the runner last fetched into it, in milliseconds since the epoch.
    std::optional<std::uint64_t> fetchedAt{};
};
BOOST_DESCRIBE_STRUCT(RunnerCheckout, (), (repo, path, managed, fetchedAt))

// One worktree of a repository, in "worktrees".
struct RunnerWorktree {
    std::string path;
    std::optional<std::string> branch{};
    std::string head;
    std::uint32_t changed = 0;
    std::uint32_t ahead = 0;
    bool merged = false;
    // The repository's main checkout.
    bool main = false;
};
BOOST_DESCRIBE_STRUCT(RunnerWorktree, (), (path, branch, head, changed, ahead, merged, main))

// A repository and its worktrees, in "worktrees".
struct RunnerWorktreeRepo {
    std::string root;
    // Written as null when origin names no default branch.
    std::optional<std::string> defaultBranch{};
    std::vector<RunnerWorktree> worktrees;
};
BOOST_DESCRIBE_STRUCT(RunnerWorktreeRepo, (), (root, defaultBranch, worktrees))

// The git state of a session's folder, whose keys "git" writes flat beside the session's id.
struct RunnerGitState {
    // Written as null outside a branch.
    std::optional<std::string> branch{};
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    std::uint32_t changed = 0;
    bool worktree = false;
};
BOOST_DESCRIBE_STRUCT(RunnerGitState, (), (branch, ahead, behind, changed, worktree))

// One folder of an "fs.listing".
struct RunnerFolderEntry {
    std::string name;
    bool isRepo = false;
};
BOOST_DESCRIBE_STRUCT(RunnerFolderEntry, (), (name, isRepo))

// What "file.info" tells of a path.
struct RunnerFileStat {
    bool exists = false;
    std::optional<std::string> kind{};
    std::optional<std::uint64_t> size{};
    std::optional<std::string> mime{};
    std::optional<std::string> resolved{};
    std::optional<std::string> cwd{};
    std::optional<std::string> error{};
};
BOOST_DESCRIBE_STRUCT(RunnerFileStat, (), (exists, kind, size, mime, resolved, cwd, error))

// One piece of a file, in "file.chunk": `data` is base64.
struct RunnerFileChunk {
    std::uint64_t size = 0;
    std::string mime;
    std::uint64_t offset = 0;
    std::string data;
    bool eof = false;
};
BOOST_DESCRIBE_STRUCT(RunnerFileChunk, (), (size, mime, offset, data, eof))

// The branch of a folder's git status, whose keys "folder.result" writes flat beside the status.
struct RunnerFolderBranch {
    std::optional<std::string> branch{};
    bool detached = false;
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    // A repository without a commit yet.
    bool unborn = false;
};
BOOST_DESCRIBE_STRUCT(RunnerFolderBranch, (), (branch, detached, ahead, behind, unborn))

// One changed file of a folder's git status.
struct RunnerFolderChange {
    std::string path;
    // Where a renamed file came from.
    std::optional<std::string> oldPath{};
    // git's one-letter status.
    std::string status;
    bool staged = false;
    // Written as null when git could not count the lines (a binary file).
    std::optional<std::uint32_t> additions{};
    std::optional<std::uint32_t> deletions{};
};
BOOST_DESCRIBE_STRUCT(RunnerFolderChange, (), (path, oldPath, status, staged, additions, deletions))

// A folder's files, in "folder.result".
struct RunnerFolderFiles {
    std::string kind = "files";
    std::string path;
    bool repo = false;
    std::vector<std::string> paths;
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(RunnerFolderFiles, (), (kind, path, repo, paths, truncated))

// A folder's git status, in "folder.result".
struct RunnerFolderStatus {
    std::string kind = "status";
    std::string path;
    bool repo = false;
    RunnerFolderBranch branch;
    std::vector<RunnerFolderChange> files;
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(RunnerFolderStatus, (), (kind, path, repo, branch, files, truncated))

// One file's diff, in "folder.result".
struct RunnerFolderDiff {
    std::string kind = "diff";
    std::string path;
    std::string file;
    std::string diff;
    bool untracked = false;
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(RunnerFolderDiff, (), (kind, path, file, diff, untracked, truncated))

// One file's contents, in "folder.result".
struct RunnerFolderRead {
    std::string kind = "read";
    std::string path;
    std::string file;
    std::string contents;
    std::uint64_t size = 0;
    bool binary = false;
};
BOOST_DESCRIBE_STRUCT(RunnerFolderRead, (), (kind, path, file, contents, size, binary))

} // namespace Wire

WIRE_NULL_WHEN_ABSENT(Wire::RunnerWorktreeRepo, defaultBranch)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerGitState, branch)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerFolderBranch, branch)
WIRE_NULL_WHEN_ABSENT(Wire::RunnerFolderChange, additions, deletions)
WIRE_FLATTEN(Wire::RunnerFolderStatus, branch)

WIRE_CODING(Wire::RunnerAgentOffer)
WIRE_CODING(Wire::RunnerCheckout)
WIRE_CODING(Wire::RunnerWorktree)
WIRE_CODING(Wire::RunnerWorktreeRepo)
WIRE_CODING(Wire::RunnerGitState)
WIRE_CODING(Wire::RunnerFolderEntry)
WIRE_CODING(Wire::RunnerFileStat)
WIRE_CODING(Wire::RunnerFileChunk)
WIRE_CODING(Wire::RunnerFolderBranch)
WIRE_CODING(Wire::RunnerFolderChange)
WIRE_CODING(Wire::RunnerFolderFiles)
WIRE_CODING(Wire::RunnerFolderStatus)
WIRE_CODING(Wire::RunnerFolderDiff)
WIRE_CODING(Wire::RunnerFolderRead)
