#pragma once
// Taking away the runner's own clones nobody has used for a while (14 days unless runner.json's
// repoCloneDays says otherwise; 0 keeps them all). A clone a session works in, one that still has
// worktrees, and anything reached through a link are never removed. Runs under the clone lock, so a clone
// being made or fetched is never swept.
#include "repos/Cloning.h"
#include "repos/Registry.h"
#include "sessions/Sessions.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace repos {

inline constexpr std::chrono::seconds SWEEP_PERIOD{86'400};
inline constexpr std::uint32_t DEFAULT_CLONE_DAYS = 14;

// One pass over the clone folder, holding the clone lock; the clones removed.
boost::asio::awaitable<std::vector<std::filesystem::path>> sweep_once(CloneLock& cloning,
                                                                       std::filesystem::path clone_folder,
                                                                       std::vector<std::filesystem::path> live,
                                                                       std::uint32_t days,
                                                                       std::chrono::system_clock::time_point now);
// The folders live sessions work in, where they started and where they are now.
std::vector<std::filesystem::path> live_dirs(const sessions::Sessions& sessions);
// Runs the pass at once and then once per period, for ever.
boost::asio::awaitable<void> every(std::chrono::steady_clock::duration period,
                                   std::function<boost::asio::awaitable<void>()> pass);
// The daily clean-up, for the life of the runner.
boost::asio::awaitable<void> sweep(sessions::Sessions sessions, std::shared_ptr<Registry> registry,
                                   std::shared_ptr<CloneLock> cloning);

}  // namespace repos
