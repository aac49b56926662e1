#include "repos/Scan.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "remotes/Github.h"
#include "repos/Checkouts.h"
#include "worktrees/Names.h"

#include <algorithm>
#include <map>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace repos {

namespace {

fs::path canonical_or_found(const fs::path& path) {
    std::error_code ec;
    auto resolved = fs::canonical(path, ec);
    return ec ? path : resolved;
}

// Canonical folder to whether it lies in the runner's own folder, in path order.
std::map<fs::path, bool> folders(const std::vector<fs::path>& roots, const fs::path& managed_folder) {
    std::map<fs::path, bool> found;
    for (const auto& root : roots)
        for (const auto& checkout : checkouts_under(root, SCAN_DEPTH)) found.emplace(canonical_or_found(checkout), false);
    for (const auto& checkout : checkouts_under(managed_folder, SCAN_DEPTH))
        found.insert_or_assign(canonical_or_found(checkout), true);
    return found;
}

}  // namespace

asio::awaitable<std::optional<std::string>> github_repo(fs::path dir) {
    auto origin = co_await git_quiet(std::move(dir), folder::words("config", "--get", "remote.origin.url"));
    if (!origin) co_return std::nullopt;
    const auto github = tasks::parse_github(*origin);
    if (!github) co_return std::nullopt;
    co_return github->first + "/" + github->second;
}

asio::awaitable<std::optional<std::string>> git_quiet(fs::path dir, std::vector<std::string> args) {
    co_return co_await folder::git_ok(std::move(dir), std::move(args));
}

asio::awaitable<std::vector<Checkout>> scan(std::vector<fs::path> roots, fs::path managed_folder) {
    std::vector<Checkout> checkouts;
    for (const auto& [dir, managed] : folders(roots, managed_folder)) {
        if (checkouts.size() == MAX_CHECKOUTS) {
            spdlog::warn("over {} checkouts under the repo roots; reporting the first {}", MAX_CHECKOUTS, MAX_CHECKOUTS);
            break;
        }
        auto repo = co_await github_repo(dir);
        if (!repo) continue;
        checkouts.push_back(Checkout{std::move(*repo), worktrees::abbreviate(dir), managed, fetched_at(dir)});
    }
    std::ranges::stable_sort(checkouts, [](const Checkout& a, const Checkout& b) {
        const auto a_repo = text::lower(a.repo), b_repo = text::lower(b.repo);
        if (a_repo != b_repo) return a_repo < b_repo;
        return a.path < b.path;
    });
    co_return checkouts;
}

}  // namespace repos
