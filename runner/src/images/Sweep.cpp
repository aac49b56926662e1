#include "images/Sweep.h"

#include "images/Images.h"
#include "runtime/Blocking.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

namespace images {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

std::optional<Clock::time_point> changed_at(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    const auto since_epoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(since_epoch));
}

}  // namespace

std::optional<Clock::time_point> newest_change(const fs::path& entry) {
    auto newest = changed_at(entry);
    if (!newest) return std::nullopt;
    std::error_code failed;
    if (!fs::is_directory(fs::symlink_status(entry, failed))) return newest;
    // The iterator does not follow links to folders; every entry below is read with lstat.
    fs::recursive_directory_iterator walk(entry, failed);
    for (; !failed && walk != fs::recursive_directory_iterator(); walk.increment(failed)) {
        const auto changed = changed_at(walk->path());
        if (!changed) return std::nullopt;
        newest = std::max(*newest, *changed);
    }
    if (failed) return std::nullopt;
    return newest;
}

std::vector<fs::path> sweep(const fs::path& folder, Clock::time_point now) {
    const auto cutoff = now - kKeepFor;
    std::vector<fs::path> removed;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(folder, failed)) {
        const auto newest = newest_change(entry.path());
        if (!newest || *newest >= cutoff) continue;
        std::error_code not_removed;
        fs::remove_all(entry.path(), not_removed);
        if (!not_removed) removed.push_back(entry.path());
    }
    return removed;
}

asio::awaitable<void> sweep_daily() {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        if (const auto folder = root()) {
            auto job = [folder = *folder] { return sweep(folder, Clock::now()); };
            for (const auto& gone : co_await runtime::blocking(std::move(job)))
                spdlog::info("removed old task images {}", gone.string());
        }
        timer.expires_after(kSweepEvery);
        auto [cancelled] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        if (cancelled) co_return;
    }
}

}  // namespace images
