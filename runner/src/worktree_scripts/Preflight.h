#pragma once
// The preflight script prepares the machine for a repository, and is costly: it runs only when the stamp
// kept in the repository's shared git folder says it never ran on this checkout, or that the script or one
// of its watched files changed since it last succeeded.
#include "base/Errors.h"
#include "runtime/PathLocks.h"
#include "worktree_scripts/Scripts.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace worktree_scripts {

// The record of the last preflight that succeeded on a checkout.
struct Stamp {
    // SHA-256 of the trimmed script.
    std::string command;
    // Each watched path's SHA-256, or "absent" when it cannot be read.
    std::map<std::string, std::string> files;

    static Stamp of(std::string_view script, const std::filesystem::path& worktree,
                    const std::vector<std::string>& watched);
    // Why preflight must run again, or nothing when `old` is up to date.
    static std::optional<std::string> why(const Stamp& now, const std::optional<Stamp>& old);
    // Pretty JSON: "command", then "files", two spaces of indentation, no final line break.
    std::string json() const;
    // Nothing unless both keys are there with the right types.
    static std::optional<Stamp> parse(std::string_view json);
    bool operator==(const Stamp&) const = default;
};

// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha(std::string_view bytes);

// ".../tarvo/preflight.json" in the common git folder of the worktree's repository.
boost::asio::awaitable<errors::Result<std::filesystem::path>> stamp_path(std::filesystem::path worktree);

// Preflights of one checkout take turns on its stamp file, so two worktrees created together run the script
// once. The handlers' shared state holds the runner's one table.
using Locks = runtime::PathLocks;

// Runs the preflight script in the task's worktree when the checkout's stamp says it must, and stamps the
// checkout after it succeeds; nothing when there is no script or the stamp is up to date.
boost::asio::awaitable<errors::Result<std::optional<Ran>>> preflight(std::optional<Wire::WorktreeScripts> scripts,
                                                                      const ForTask& task, Locks& locks);

}  // namespace worktree_scripts
