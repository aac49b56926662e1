#pragma once
// The worktree module's git: one command in one folder, 20 seconds at most unless a caller gives its own
// limit, no credential prompt, no optional locks; and what the module asks of a repository with it.
#include "base/Errors.h"
#include "git/Status.h"
#include "worktrees/Names.h"
#include "worktrees/Records.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace worktrees {

inline constexpr std::chrono::seconds GIT_LIMIT{20};

// A git run that outlived its limit; git was killed. Its message reads "git <first argument> timed out".
struct TimedOut {
    std::string message;
};

// git's standard output, or why it failed; a failure may be a TimedOut, which callers word on their own.
class Ran : public errors::Result<std::string> {
public:
    using errors::Result<std::string>::Result;
    explicit Ran(TimedOut timed_out) : Result(errors::Error(std::move(timed_out.message))), m_timed_out(true) {}
    bool timed_out() const { return m_timed_out; }

private:
    bool m_timed_out = false;
};

// git's standard output (invalid UTF-8 replaced, untrimmed), or git's own message: its error lines without
// their "fatal: " and "error: " starts, or "git <arguments> failed" when it printed none.
boost::asio::awaitable<Ran> git_within(std::filesystem::path dir, std::vector<std::string> args,
                                       std::chrono::milliseconds limit);
boost::asio::awaitable<errors::Result<std::string>> git(std::filesystem::path dir, std::vector<std::string> args);
// Whether the repository has the local branch; false on any failure.
boost::asio::awaitable<bool> has_branch(std::filesystem::path dir, std::string branch);
// The repository's worktrees in git's order, the main checkout first.
boost::asio::awaitable<errors::Result<std::vector<Listed>>> list(std::filesystem::path dir);
// The main checkout of the repository that holds `dir`, as git prints it.
boost::asio::awaitable<errors::Result<std::filesystem::path>> main_root(std::filesystem::path dir);

// The default branch's name, and the reference that stands for it in comparisons: the name itself when
// the branch is there locally, else origin's copy.
struct DefaultBranch {
    std::string name;
    std::string base;
    bool operator==(const DefaultBranch&) const = default;
};
// origin's HEAD, else a local "main" or "master", else the main checkout's branch; none when all fail.
boost::asio::awaitable<std::optional<DefaultBranch>> default_branch(std::filesystem::path root, Listed main);
// One worktree's state for the reports; never fails (zero counts, not merged). The main checkout runs no
// git: it counts as merged, ahead by what its status says.
boost::asio::awaitable<Worktree> inspect_with(std::optional<git::GitState> status, std::filesystem::path root,
                                              Listed entry, std::optional<std::string> base, bool main);

}  // namespace worktrees
