#pragma once
// The records of other modules as they travel inside the factory's messages and the runner's answers.
// Each module gives them their meaning; their JSON form is fixed here, beside the unions that carry them.
#include "usage/Windows.h"

#include <TarvoKit/Wire/RunnerMachineReports.h>
#include <TarvoKit/Wire/RunnerMessageTaskReports.h>
#include <TarvoKit/Wire/Strict/Write.h>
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
// The report on a repository's settings file and the rules read from it, in "task.started".
using FileReport = Wire::RunnerTaskFileReport;
using Rules = Wire::RunnerTaskRules;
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
using Advertised = Wire::RunnerAgentOffer;
}  // namespace agents

namespace media {
using Stat = Wire::RunnerFileStat;
using Chunk = Wire::RunnerFileChunk;
}  // namespace media

namespace folder {
using Branch = Wire::RunnerFolderBranch;
using Change = Wire::RunnerFolderChange;
using Files = Wire::RunnerFolderFiles;

// The status keeps its own form: its branch's keys are written flat beside its own.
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

using Diff = Wire::RunnerFolderDiff;
using Read = Wire::RunnerFolderRead;

using Payload = std::variant<Files, Status, Diff, Read>;
}  // namespace folder

namespace fs_browse {
using Entry = Wire::RunnerFolderEntry;
}  // namespace fs_browse

namespace git {
using GitState = Wire::RunnerGitState;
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
using Worktree = Wire::RunnerWorktree;
using Repo = Wire::RunnerWorktreeRepo;
}  // namespace worktrees

namespace repos {
using Checkout = Wire::RunnerCheckout;
}  // namespace repos
