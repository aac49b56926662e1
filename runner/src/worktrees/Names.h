#pragma once
// Worktree names and places, git's worktree listing and the home-relative form of paths. Nothing here
// starts a process or keeps state; at most the file system is read.
#include "base/Errors.h"

#include <cstdint>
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
// The path resolved through the file system, or as given when it can't be.
std::filesystem::path canonical(const std::filesystem::path& path);
// The existing part of the path resolved, the missing tail kept as written; the path as given when no
// leading part of it exists.
std::filesystem::path canonical_missing(const std::filesystem::path& path);
// The folders below `folder` holding a ".git" entry, up to `depth` levels down, in listing order; a
// checkout is not searched further.
std::vector<std::filesystem::path> checkouts_under(const std::filesystem::path& folder, std::uint32_t depth);
// The first seven characters of a commit id.
std::string_view short_id(std::string_view commit);

}  // namespace worktrees
