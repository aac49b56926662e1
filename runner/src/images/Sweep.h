#pragma once
// The images cache is swept daily: a task's images go 30 days after the last change to its folder.
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

namespace images {

inline constexpr std::chrono::seconds kKeepFor{30 * 24 * 60 * 60};
inline constexpr std::chrono::hours kSweepEvery{24};

// The newest modification time of the entry and everything below it, links not followed; none when any
// part of it cannot be read.
std::optional<std::chrono::system_clock::time_point> newest_change(const std::filesystem::path& entry);

// Deletes each entry directly in `folder` whose newest change is older than 30 days before `now`; gives
// the entries deleted. Entries without a readable age, and any that cannot be deleted, stay. Blocking.
std::vector<std::filesystem::path> sweep(const std::filesystem::path& folder, std::chrono::system_clock::time_point now);

// Sweeps the images folder now and every 24 hours after, until cancelled.
boost::asio::awaitable<void> sweep_daily();

}  // namespace images
