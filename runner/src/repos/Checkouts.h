#pragma once
// Finding a repository's checkouts on this machine: the folders below a root that hold a ".git" folder,
// when each was last fetched and last used, and which one of several a task takes.
#include <TarvoKit/Wire/RunnerMachineReports.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace repos {

// A checkout as "repos" reports it.
using Checkout = Wire::RunnerCheckout;

// Milliseconds since the Unix epoch.
using Millis = std::uint64_t;

// The folders at most `depth` levels below `folder` that hold a ".git" folder (a link to one counts), in
// listing order; hidden entries are skipped and a checkout is not searched inside.
std::vector<std::filesystem::path> checkouts_under(const std::filesystem::path& folder, std::uint32_t depth);
// The path's modification time (links followed); none when unknown or before the epoch.
std::optional<Millis> mtime(const std::filesystem::path& path);
// The newest of .git/FETCH_HEAD and every remote reflog.
std::optional<Millis> fetched_at(const std::filesystem::path& checkout);
// The newest of the last fetch and the checkout's linked worktrees; else the .git folder's time.
std::optional<Millis> last_used(const std::filesystem::path& checkout);
// The checkout of `repo` (letter case aside) a task takes: the runner's own clones first, then the most
// recently fetched; ties keep their order.
const Checkout* pick(const std::vector<Checkout>& checkouts, std::string_view repo);

}  // namespace repos
