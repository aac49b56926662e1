#pragma once
// The records of other modules as they travel inside the factory's messages and the runner's answers.
// Each module gives them their meaning; their JSON form is fixed here, beside the unions that carry them.
#include "usage/Windows.h"
#include "wire/Record.h"

#include <TarvoKit/Wire/TaskStart.h>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// --- read from the factory ---

namespace worktrees {
// The worktree wanted for a new session.
using Request = Wire::WorktreeSpec;
}  // namespace worktrees

namespace zezuzoz {
// A project's task settings, a project and the task a session works on, as the factory sends them.
using Settings = Wire::ProjectSettings;
using Project = Wire::TaskProject;
using TaskStart = Wire::TaskStart;

// The report on a repository's settings file in "task.started".
struct FileReport {
    bool found = false;
    std::vector<std::string> keys;
    std::optional<std::string> error;
};
BOOST_DESCRIBE_STRUCT(FileReport, (), (found, keys, error))

// The rules read from that file in "task.started".
struct Rules {
    std::vector<std::string> highRiskPaths;
    std::optional<std::uint64_t> maxDiffLines;
    std::optional<bool> autoMerge;
    static constexpr std::string_view nulls[] = {"maxDiffLines"};
};
BOOST_DESCRIBE_STRUCT(Rules, (), (highRiskPaths, maxDiffLines, autoMerge))
}  // namespace zezuzoz

namespace thumbs {
struct Watch {
    wire::Uuid id;
    std::uint16_t lines = 14;
    bool history = false;
    static constexpr std::string_view defaults[] = {"lines", "history"};
};
BOOST_DESCRIBE_STRUCT(Watch, (), (id, lines, history))
}  // namespace thumbs

namespace proxy {
struct Head {
    std::string reqId;
    std::uint16_t port = 0;
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string origin;
    std::optional<std::string> host;
    std::optional<std::string> localDomain;
    std::optional<std::string> base;
    std::optional<std::string> body;
    // A head without "end" carries the whole request.
    bool end = true;
    static constexpr std::string_view defaults[] = {"headers", "end"};
};
BOOST_DESCRIBE_STRUCT(Head, (), (reqId, port, method, path, headers, origin, host, localDomain, base, body, end))
}  // namespace proxy

namespace proof {
struct Prove {
    std::string taskId;
    std::string cwd;
    std::optional<std::string> base;
    std::vector<zezuzoz::Project> projects;
    static constexpr std::string_view defaults[] = {"projects"};
};
BOOST_DESCRIBE_STRUCT(Prove, (), (taskId, cwd, base, projects))

// One check of "task.proved".
struct CheckResult {
    std::string command;
    std::optional<std::int32_t> code;
    std::uint64_t ms = 0;
    bool timedOut = false;
    std::string tail;
    static constexpr std::string_view nulls[] = {"code"};
};
BOOST_DESCRIBE_STRUCT(CheckResult, (), (command, code, ms, timedOut, tail))

// One screen proof of "task.proved".
struct ScreenProof {
    std::string kind;
    std::string summary;
    std::optional<std::string> text;
    std::optional<std::string> file;
};
BOOST_DESCRIBE_STRUCT(ScreenProof, (), (kind, summary, text, file))
}  // namespace proof

// --- written to the factory ---

namespace agents {
struct Advertised {
    std::string id;
    std::string label;
    bool takesPrompt = false;
};
BOOST_DESCRIBE_STRUCT(Advertised, (), (id, label, takesPrompt))
}  // namespace agents

namespace media {
struct Stat {
    bool exists = false;
    std::optional<std::string> kind;
    std::optional<std::uint64_t> size;
    std::optional<std::string> mime;
    std::optional<std::string> resolved;
    std::optional<std::string> cwd;
    std::optional<std::string> error;
};
BOOST_DESCRIBE_STRUCT(Stat, (), (exists, kind, size, mime, resolved, cwd, error))

struct Chunk {
    std::uint64_t size = 0;
    std::string mime;
    std::uint64_t offset = 0;
    std::string data;
    bool eof = false;
};
BOOST_DESCRIBE_STRUCT(Chunk, (), (size, mime, offset, data, eof))
}  // namespace media

namespace folder {
struct Branch {
    std::optional<std::string> branch;
    bool detached = false;
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    bool unborn = false;
};
BOOST_DESCRIBE_STRUCT(Branch, (), (branch, detached, ahead, behind, unborn))

struct Change {
    std::string path;
    std::optional<std::string> oldPath;
    std::string status;
    bool staged = false;
    std::optional<std::uint32_t> additions;
    std::optional<std::uint32_t> deletions;
    static constexpr std::string_view nulls[] = {"additions", "deletions"};
};
BOOST_DESCRIBE_STRUCT(Change, (), (path, oldPath, status, staged, additions, deletions))

struct Files {
    std::string kind = "files";
    std::string path;
    bool repo = false;
    std::vector<std::string> paths;
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(Files, (), (kind, path, repo, paths, truncated))

struct Status {
    std::string kind = "status";
    std::string path;
    bool repo = false;
    Branch branch;
    std::vector<Change> files;
    bool truncated = false;
    static constexpr std::string_view flatten[] = {"branch"};
};
BOOST_DESCRIBE_STRUCT(Status, (), (kind, path, repo, branch, files, truncated))

struct Diff {
    std::string kind = "diff";
    std::string path;
    std::string file;
    std::string diff;
    bool untracked = false;
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(Diff, (), (kind, path, file, diff, untracked, truncated))

struct Read {
    std::string kind = "read";
    std::string path;
    std::string file;
    std::string contents;
    std::uint64_t size = 0;
    bool binary = false;
};
BOOST_DESCRIBE_STRUCT(Read, (), (kind, path, file, contents, size, binary))

using Payload = std::variant<Files, Status, Diff, Read>;
}  // namespace folder

namespace fs_browse {
struct Entry {
    std::string name;
    bool isRepo = false;
};
BOOST_DESCRIBE_STRUCT(Entry, (), (name, isRepo))
}  // namespace fs_browse

namespace git {
struct GitState {
    std::optional<std::string> branch;
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    std::uint32_t changed = 0;
    bool worktree = false;
    static constexpr std::string_view nulls[] = {"branch"};

    bool operator==(const GitState&) const = default;
};
BOOST_DESCRIBE_STRUCT(GitState, (), (branch, ahead, behind, changed, worktree))
}  // namespace git

namespace ports {
struct Tailnet {
    std::string dnsName;
    std::vector<std::string> ips;
    bool operator==(const Tailnet&) const = default;
};
BOOST_DESCRIBE_STRUCT(Tailnet, (), (dnsName, ips))

struct Port {
    std::uint16_t port = 0;
    std::string bind;
    std::uint32_t pid = 0;
    std::string process;
    std::optional<std::string> cwd;
    std::optional<wire::Uuid> sessionId;
    bool shared = false;
    std::optional<std::string> url;
    static constexpr std::string_view nulls[] = {"cwd", "sessionId", "url"};
    bool operator==(const Port&) const = default;
};
BOOST_DESCRIBE_STRUCT(Port, (), (port, bind, pid, process, cwd, sessionId, shared, url))

struct Report {
    std::optional<Tailnet> tailnet;
    std::vector<Port> ports;
    static constexpr std::string_view nulls[] = {"tailnet"};
    bool operator==(const Report&) const = default;
};
BOOST_DESCRIBE_STRUCT(Report, (), (tailnet, ports))
}  // namespace ports

namespace worktrees {
struct Worktree {
    std::string path;
    std::optional<std::string> branch;
    std::string head;
    std::uint32_t changed = 0;
    std::uint32_t ahead = 0;
    bool merged = false;
    bool main = false;
    bool operator==(const Worktree&) const = default;
};
BOOST_DESCRIBE_STRUCT(Worktree, (), (path, branch, head, changed, ahead, merged, main))

struct Repo {
    std::string root;
    std::optional<std::string> defaultBranch;
    std::vector<Worktree> worktrees;
    static constexpr std::string_view nulls[] = {"defaultBranch"};
    bool operator==(const Repo&) const = default;
};
BOOST_DESCRIBE_STRUCT(Repo, (), (root, defaultBranch, worktrees))
}  // namespace worktrees

namespace repos {
struct Checkout {
    std::string repo;
    std::string path;
    bool managed = false;
    std::optional<std::uint64_t> fetchedAt;
};
BOOST_DESCRIBE_STRUCT(Checkout, (), (repo, path, managed, fetchedAt))
}  // namespace repos

namespace usage {
struct Account {
    std::optional<std::string> id;
    std::optional<std::string> email;
    std::optional<std::string> name;
};
BOOST_DESCRIBE_STRUCT(Account, (), (id, email, name))

struct AgentUsage {
    std::string agent;
    std::vector<Window> windows;
    std::optional<std::string> plan;
    std::uint64_t observedAt = 0;
    std::string source;
    std::optional<std::uint32_t> resetCredits;
    std::optional<Account> account;
};
BOOST_DESCRIBE_STRUCT(AgentUsage, (), (agent, windows, plan, observedAt, source, resetCredits, account))
}  // namespace usage
