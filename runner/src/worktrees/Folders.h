#pragma once
// A worktree folder on its way out: moved aside under a name no one else uses, so it leaves its place at
// once and its content can be deleted later; and the empty folders it leaves in the worktree area.
#include "base/Errors.h"

#include <filesystem>
#include <string_view>

namespace worktrees {

// What follows a folder's name once it is moved aside, before four hexadecimal digits.
inline constexpr std::string_view ASIDE_MARK = ".tarvo-removing-";

// Renames the folder within its parent to "<name>.tarvo-removing-<4 hex digits>": the new path, or the
// rename's error ("no folder name" for a path without one), the folder then still in place.
errors::Result<std::filesystem::path> move_aside(const std::filesystem::path& folder);
// Whether an entry's name is that of a folder moved aside: a name, the mark, and hexadecimal digits only.
bool aside_name(std::string_view name);
// Removes the folders left empty between a removed worktree and the repository's worktree area, the area
// included; nothing above it. Errors end the walk silently.
void tidy(const std::filesystem::path& repo, const std::filesystem::path& removed);

}  // namespace worktrees
