#pragma once
// A repository's check commands: one per line, each maybe limited to machines with certain tags
// ("[macos] xcodebuild test"), run one after another in a task's worktree until the first one fails.
#include "worktree_scripts/Scripts.h"

#include <TarvoKit/Wire/Checks.h>

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace worktree_scripts {

// The check lines of a checks text: each line trimmed, blank ones dropped, in order.
std::vector<std::string> check_commands(std::string_view text);
// The line's tags and its command. A line without a leading "[...]", or whose brackets hold no tag or are
// followed by nothing, is all command.
CheckLine tagged(std::string_view line);
// Nothing when this machine has every tag of the line; else why the line does not run here.
std::optional<Wire::NotRunCheck> requirement_skip(std::string_view line, const std::vector<std::string>& machine_tags);
// The lines left after a check that failed (or ran out of time), as not run.
std::vector<Wire::NotRunCheck> not_reached(const std::vector<std::string>& lines, bool timed_out);

// What the checks left: the runs in order (only the last can have failed) and the lines that did not run.
struct CheckOutcome {
    std::vector<Wire::CheckRun> runs;
    std::vector<Wire::NotRunCheck> not_run;
};

// Runs the check lines one after another in the task's worktree, each within the scripts' time limit, on a
// machine with `machine_tags`; a line needing a tag the machine lacks is not run, and the first check that
// fails stops the rest. Never fails.
boost::asio::awaitable<CheckOutcome> checks(const ForTask& task, std::optional<Wire::WorktreeScripts> scripts,
                                            std::vector<std::string> machine_tags);

}  // namespace worktree_scripts
