#pragma once
// The machine's GitHub checkouts: every checkout in the repository roots and in the runner's own clone
// folder whose origin is on GitHub, at most 500, sorted by repository and path.
#include "repos/Checkouts.h"

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace repos {

inline constexpr std::size_t MAX_CHECKOUTS = 500;
inline constexpr std::uint32_t SCAN_DEPTH = 2;

// "owner/name" of the checkout's GitHub origin; none without one.
boost::asio::awaitable<std::optional<std::string>> github_repo(std::filesystem::path dir);
// git's output when it succeeded within its time limit; none otherwise.
boost::asio::awaitable<std::optional<std::string>> git_quiet(std::filesystem::path dir, std::vector<std::string> args);
// The checkouts below the roots and the runner's own folder (those "managed"), each listed once.
boost::asio::awaitable<std::vector<Checkout>> scan(std::vector<std::filesystem::path> roots,
                                                   std::filesystem::path managed_folder);

}  // namespace repos
