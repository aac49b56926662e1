#pragma once
// A repository's own shell scripts for a task's worktree, run at fixed points of its life: what a script
// knows of its task, the environment it gets, its time limit, its output with secret values masked, and the
// one-line account of a run that succeeded.
#include "base/Errors.h"
#include "protocol/Outbound.h"

#include <TarvoKit/Wire/Checks.h>
#include <TarvoKit/Wire/OrgRepos.h>

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace worktree_scripts {

// The points of a worktree's life with a script of their own, in this order.
enum class Phase : std::uint8_t { create, preflight, setup, checks, teardown, archive };

// "create", "preflight", ...: the phase as logs and TARVO_PHASE show it.
std::string_view name(Phase phase);

using Secrets = std::vector<std::pair<std::string, std::string>>;
// Where "task.progress" lines go.
using Progress = std::function<void(protocol::Outbound)>;

// What a script run needs to know of its task. The caller keeps it alive for the run.
struct ForTask {
    std::string task_id;
    // The repository's main checkout: where every phase but preflight and checks runs.
    std::filesystem::path root;
    std::filesystem::path worktree;
    std::string branch;
    // The repository's secrets: in the scripts' environment and masked in their output.
    Secrets secrets;
    // The repository as owner/name.
    std::optional<std::string> repo;
    std::optional<std::string> base;
    Progress progress;
    // The PATH children start with, when given.
    std::optional<std::string> path;

    // Sends one "task.progress" line, when there is a sink.
    void tell(std::string text) const;
};

// One script that succeeded.
struct Ran {
    std::string command;
    // Its combined output, secrets masked.
    std::string output;
    // Why it ran, when the caller said.
    std::optional<std::string> reason;
    std::uint64_t ms = 0;
    Phase phase = Phase::create;

    // "ran the setup script (`make`) in 3.2s", with " (reason)" after it when there is one.
    std::string line() const;
};

// One line of "checks": the machine tags it needs (none for most) and its command.
struct CheckLine {
    std::vector<std::string> tags;
    std::string command;
    bool operator==(const CheckLine&) const = default;
};

// Seconds each script may run: "timeoutSecs" when above 0, else 600.
std::uint32_t timeout(const Wire::WorktreeScripts& scripts);
std::uint32_t timeout(const std::optional<Wire::WorktreeScripts>& scripts);
// The non-blank lines of "checks", each split into its bracketed tags and its command.
std::vector<CheckLine> check_lines(const Wire::WorktreeScripts& scripts);
// The files whose change runs "preflight" again: the acceptable lines of "preflightWatch", or the seven
// usual version files when none is.
std::vector<std::string> watched(const Wire::WorktreeScripts& scripts);

// The variables a script of the phase gets: TARVO_REPO, TARVO_REPO_ROOT, TARVO_WORKTREE, TARVO_BRANCH,
// TARVO_BASE, TARVO_TASK_ID and TARVO_PHASE, then the secrets in their order, except any named TARVO_...,
// which could otherwise pass for one of the runner's own.
Secrets environment(Phase phase, const ForTask& task);
// The text with each secret value of 4 bytes or more (the longest first), and then every value the runner
// remembers, replaced by "***".
std::string scrub(std::string_view text, const Secrets& secrets);
// The last `count` lines of the text joined by "\n".
std::string last_lines(std::string_view text, std::size_t count);

// The phase's script from `scripts`, run in the main checkout; nothing when there is none (no record, a
// blank field, or the checks phase, whose lines run through `checks`).
boost::asio::awaitable<errors::Result<std::optional<Ran>>> run(std::optional<Wire::WorktreeScripts> scripts,
                                                                const ForTask& task, Phase phase);
// Runs the script in `dir` through `sh` within its time limit. A script that fails, is killed or runs out of
// time fails with "The repo's <phase> script (`<script>`) <how>:" and its output's last 40 lines.
boost::asio::awaitable<errors::Result<Ran>> run_in(std::optional<std::string> reason, std::filesystem::path dir,
                                                   std::string script, const ForTask& task,
                                                   std::optional<Wire::WorktreeScripts> scripts, Phase phase);

}  // namespace worktree_scripts
