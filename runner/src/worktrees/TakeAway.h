#pragma once
// Taking a worktree folder away from its repository: moved aside at once (a rename in its parent), git told
// to forget it, and the moved folder deleted on the blocking pool after the caller has answered. Where the
// move is impossible the folder is removed in place. Only a linked worktree of a repository this runner
// knows is ever touched.
#include "base/Errors.h"
#include "worktrees/Registry.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

namespace worktrees {

// The deletion of the folders moved aside; dropping it does not stop it.
using Deletion = std::shared_future<void>;

inline constexpr std::chrono::seconds REMOVAL_LIMIT{600};

// `folder` as git lists it, `name` as the caller names it in messages; `force` lets git remove a worktree
// with changes when it must be removed in place. On success the background deletion, when the folder was
// moved aside.
boost::asio::awaitable<errors::Result<std::optional<Deletion>>> take_away(Registry& registry,
                                                                          std::chrono::milliseconds limit,
                                                                          std::filesystem::path root,
                                                                          std::filesystem::path folder,
                                                                          std::string name, bool force);

// Deletes every folder moved aside beside `folder` (this removal's and any an earlier one left), then the
// folders left empty up to the repository's worktree area.
void delete_in_background(const std::filesystem::path& folder, const std::filesystem::path& root);

}  // namespace worktrees
