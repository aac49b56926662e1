#pragma once
// Worktree names and places, git's worktree listing and the home-relative form of paths. Nothing here
// starts a process or keeps state; at most the file system is read.
#include "base/Errors.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace worktrees {

// One record of `git worktree list --porcelain`.
struct Listed {
    std::string path;  // the folder exactly as git printed it; never empty
    std::string head;  // the checked-out commit, empty when git named none
    std::optional<std::string> branch;  // short name; none when detached or bare
    std::optional<std::string> locked;  // the lock reason, empty when git gave none
    bool bare = false;
};

// Accepts a name before any path is made of it or any git command sees it; the refusal names the rule.
errors::Status valid_name(std::string_view name);
// <repo's parent>/.worktrees/<repo's folder name>/<name>; a name with "/" lies in nested folders.
errors::Result<std::filesystem::path> worktree_path(const std::filesystem::path& repo, std::string_view name);
std::vector<Listed> parse_list(std::string_view porcelain);
// "~", "~/" and the rest inside the home folder (as given or as resolved), else the path's own text.
std::string abbreviate(const std::filesystem::path& path);

}  // namespace worktrees
