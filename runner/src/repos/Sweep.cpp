#include "repos/Sweep.h"

#include "config/Config.h"
#include "folder/Git.h"
#include "repos/Checkouts.h"
#include "repos/Cloning.h"
#include "repos/Report.h"
#include "repos/Scan.h"
#include "worktrees/Names.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace repos {

namespace {

constexpr std::uint64_t DAY_MILLIS = 86'400'000;

fs::path canonical_or_given(const fs::path& path) {
    std::error_code ec;
    auto resolved = fs::canonical(path, ec);
    return ec ? path : resolved;
}

bool inside(const fs::path& path, const fs::path& folder) {
    const auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

std::uint64_t millis(std::chrono::system_clock::time_point time) {
    const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

// How long ago the clone was last used, in milliseconds; none when the clone must stay whatever its age.
std::optional<std::uint64_t> unused_for(const fs::path& clone, const fs::path& folder, const std::vector<fs::path>& live,
                                        std::uint64_t now) {
    std::error_code ec;
    const auto status = fs::symlink_status(clone, ec);
    if (ec || fs::is_symlink(status)) return std::nullopt;
    const fs::path resolved = canonical_or_given(clone);
    if (resolved == folder || !inside(resolved, folder)) return std::nullopt;
    if (std::ranges::any_of(live, [&](const fs::path& dir) { return inside(dir, resolved); })) return std::nullopt;
    const auto used = last_used(clone);
    if (!used) return std::nullopt;
    return now > *used ? now - *used : 0;
}

asio::awaitable<bool> without_worktrees(const fs::path& clone) {
    if (!co_await git_quiet(clone, folder::words("worktree", "prune"))) co_return false;
    const auto listing = co_await git_quiet(clone, folder::words("worktree", "list", "--porcelain"));
    if (!listing) co_return false;
    std::size_t worktrees = 0;
    for (std::size_t at = 0; at < listing->size();) {
        const auto end = std::min(listing->find('\n', at), listing->size());
        if (std::string_view(*listing).substr(at, end - at).starts_with("worktree ")) ++worktrees;
        at = end + 1;
    }
    co_return worktrees <= 1;
}

void remove_if_empty(const fs::path& folder) {
    std::error_code ec;
    fs::remove(folder, ec);  // refuses a folder that is not empty
}

void tidy_around(const fs::path& clone) {
    const fs::path worktrees_folder = clone.parent_path() / ".worktrees";
    remove_if_empty(worktrees_folder / clone.filename());
    remove_if_empty(worktrees_folder);
    remove_if_empty(clone.parent_path());
}

std::uint32_t configured_days() {
    const auto dir = config::dir();
    if (!dir) return DEFAULT_CLONE_DAYS;
    const auto file = config::Config::load(*dir / "runner.json");
    if (!file || !*file) return DEFAULT_CLONE_DAYS;
    return (*file)->repoCloneDays.value_or(DEFAULT_CLONE_DAYS);
}

}  // namespace

asio::awaitable<std::vector<fs::path>> sweep_once(CloneLock& cloning, fs::path clone_folder,
                                                  std::vector<fs::path> live, std::uint32_t days,
                                                  std::chrono::system_clock::time_point now) {
    std::vector<fs::path> removed;
    if (days == 0) co_return removed;
    const auto held = co_await cloning.acquire();
    std::error_code ec;
    const fs::path folder = fs::canonical(clone_folder, ec);
    if (ec) co_return removed;
    for (auto& dir : live) dir = canonical_or_given(dir);
    const std::uint64_t limit = std::uint64_t(days) * DAY_MILLIS;
    auto clones = checkouts_under(clone_folder, SCAN_DEPTH);
    std::ranges::sort(clones);
    for (const auto& clone : clones) {
        const auto age = unused_for(clone, folder, live, millis(now));
        if (!age || *age < limit || !co_await without_worktrees(clone)) continue;
        if (fs::remove_all(clone, ec); ec) {
            spdlog::warn("couldn't remove the unused clone {}: {}", worktrees::abbreviate(clone), ec.message());
            continue;
        }
        tidy_around(clone);
        const auto whole_days = *age / DAY_MILLIS;
        spdlog::info("removed the unused clone {} (last used {} day{} ago)", worktrees::abbreviate(clone), whole_days,
                     whole_days == 1 ? "" : "s");
        removed.push_back(clone);
    }
    co_return removed;
}

std::vector<fs::path> live_dirs(const sessions::Sessions& sessions) {
    std::vector<fs::path> dirs;
    for (const auto& session : sessions.list()) {
        dirs.push_back(sessions::expand_home(session.cwd));
        if (auto now_in = sessions.current_dir(session.id)) dirs.push_back(sessions::expand_home(*now_in));
    }
    return dirs;
}

namespace {

asio::awaitable<void> sweep_pass(sessions::Sessions sessions, std::shared_ptr<Registry> registry,
                                 std::shared_ptr<CloneLock> cloning) {
    const auto removed = co_await sweep_once(*cloning, own_folder(), live_dirs(sessions), configured_days(),
                                             std::chrono::system_clock::now());
    if (removed.empty()) co_return;
    registry->resend();
}

}  // namespace

asio::awaitable<void> every(std::chrono::steady_clock::duration period, std::function<asio::awaitable<void>()> pass) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        co_await pass();
        timer.expires_after(period);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

asio::awaitable<void> sweep(sessions::Sessions sessions, std::shared_ptr<Registry> registry,
                            std::shared_ptr<CloneLock> cloning) {
    const auto pass = [sessions, registry, cloning] { return sweep_pass(sessions, registry, cloning); };
    co_await every(SWEEP_PERIOD, pass);
}

}  // namespace repos
