#pragma once
// The proof folders under ~/.cache/tarvo-proof, one per task branch, where agents keep their evidence and
// screen capture its pictures. A daily sweep deletes what has not been touched for 14 days, and a task's
// clean-up deletes its own branch's folder. Neither deletes anything outside the cache root.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace proof {

using WallTime = std::chrono::system_clock::time_point;

inline constexpr std::chrono::seconds kProofMaxAge{14 * 24 * 3600};
inline constexpr std::chrono::seconds kSweepEvery{24 * 3600};

// The home folder joined with ".cache/tarvo-proof".
std::filesystem::path cache_root(const std::filesystem::path& home);

// Whether the text names exactly one folder entry: not empty, not "." or "..", no "/" and no NUL.
bool is_safe_component(std::string_view name);
// Whether a branch names a folder strictly below the cache root: relative, its parts separated by single
// "/" and each a safe component.
bool is_safe_branch(std::string_view branch);
// The proof folder's name for a task: its branch when that is safe, else its task id when that is one
// safe component, else nothing.
std::optional<std::string> folder_name(std::optional<std::string_view> branch, std::string_view task_id);

// The newest modification time on the entry and everything below it, links not followed; none when the
// entry's own time cannot be read or it is a folder that cannot be listed.
std::optional<WallTime> newest(const std::filesystem::path& path);

// Deletes the entries of `folder` last touched before `cutoff`, going down through folders that hold only
// folders (the branch names' own levels); a folder that holds a file is one proof folder, judged whole.
void sweep_dir(const std::filesystem::path& folder, WallTime cutoff, std::vector<std::filesystem::path>& deleted);
// One sweep of the cache root: the paths it deleted. Blocking.
std::vector<std::filesystem::path> sweep(const std::filesystem::path& home, WallTime now);
// Sweeps once at once and then every 24 hours, logging each deleted path, until it is cancelled.
boost::asio::awaitable<void> sweep_daily();

// Deletes one branch's proof folder and the parents it leaves empty below the cache root: whether
// something was deleted. An unsafe branch deletes nothing; so does a branch reached through a link.
errors::Result<bool> forget_folder(const std::filesystem::path& home, std::string_view branch);

}  // namespace proof
