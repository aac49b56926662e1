#pragma once
// Where a task's repository may be found, and the check a task's worktree folder passes before it is touched.
#include "base/Errors.h"

#include "repos/Roots.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tasks {

// A snapshot of where checkouts live, read afresh for each request that needs it.
struct Places {
    std::vector<std::filesystem::path> roots;  // the repository roots, in order
    std::filesystem::path repos;               // the runner's own folder for the checkouts it clones
    std::optional<std::string> fetch_url;      // TARVO_TASK_FETCH_URL when set and valid UTF-8

    static Places here(const repos::Roots& roots);
};

// TARVO_TASK_FETCH_URL when set and valid UTF-8: the address template of the fetches through a token.
std::optional<std::string> fetch_template();

// The worktree folder of a task on `agent/<name>`, after the branch, the base (when given) and the folder
// are checked, in that order.
errors::Result<std::filesystem::path> task_dir(std::string_view cwd, std::string_view branch,
                                               const std::optional<std::string>& base);

}  // namespace tasks
