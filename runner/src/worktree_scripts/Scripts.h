#pragma once
// What the runner takes from a repository's worktree scripts: their time limit, their check lines and
// the files whose change runs "preflight" again.
#include <TarvoKit/Wire/OrgRepos.h>

#include <cstdint>
#include <string>
#include <vector>

namespace worktree_scripts {

// One line of "checks": the machine tags it needs (none for most) and its command.
struct CheckLine {
    std::vector<std::string> tags;
    std::string command;
    bool operator==(const CheckLine&) const = default;
};

// Seconds each script may run: "timeoutSecs" when above 0, else 600.
std::uint32_t timeout(const Wire::WorktreeScripts& scripts);
// The non-blank lines of "checks", each split into its bracketed tags and its command.
std::vector<CheckLine> check_lines(const Wire::WorktreeScripts& scripts);
// The files whose change runs "preflight" again: the acceptable lines of "preflightWatch", or the seven
// usual version files when none is.
std::vector<std::string> watched(const Wire::WorktreeScripts& scripts);

}  // namespace worktree_scripts
