#include "proof/Sweep.h"

#include "base/Text.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cerrno>
#include <cstdlib>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <utility>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace proof {

namespace {

std::optional<struct stat> link_status(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

WallTime modified(const struct stat& info) {
    const auto since_epoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return WallTime(std::chrono::duration_cast<WallTime::duration>(since_epoch));
}

bool is_folder(const struct stat& info) { return S_ISDIR(info.st_mode); }

// The folder's entries, or none when it cannot be listed whole.
std::optional<std::vector<fs::path>> entries_of(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return std::nullopt;
        entries.push_back(it->path());
    }
    if (error) return std::nullopt;
    return entries;
}

// A folder whose entries are all folders is a level of branch names; anything else is a proof folder.
bool holds_only_folders(const fs::path& folder) {
    const auto entries = entries_of(folder);
    if (!entries) return false;
    return std::all_of(entries->begin(), entries->end(), [](const fs::path& entry) {
        const auto info = link_status(entry);
        return info && is_folder(*info);
    });
}

bool delete_entry(const fs::path& path, const struct stat& info) {
    std::error_code error;
    if (is_folder(info)) fs::remove_all(path, error);
    else fs::remove(path, error);
    return !error;
}

std::vector<std::string_view> parts_of(std::string_view branch) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto slash = branch.find('/');
        parts.push_back(branch.substr(0, slash));
        if (slash == std::string_view::npos) return parts;
        branch.remove_prefix(slash + 1);
    }
}

// Whether every folder between the cache root and the branch's own entry is a real folder, not a link
// that would lead the deletion elsewhere.
bool reached_without_links(const fs::path& root, std::string_view branch) {
    const auto parts = parts_of(branch);
    fs::path at = root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        at /= std::string(parts[i]);
        const auto info = link_status(at);
        if (info && !is_folder(*info)) return false;
    }
    return true;
}

void remove_empty_parents(const fs::path& root, fs::path folder) {
    for (folder = folder.parent_path(); folder != root && folder.native().starts_with(root.native() + "/");
         folder = folder.parent_path()) {
        std::error_code error;
        if (!fs::remove(folder, error) || error) return;
    }
}

}  // namespace

fs::path cache_root(const fs::path& home) { return home / ".cache" / "tarvo-proof"; }

bool is_safe_component(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool is_safe_branch(std::string_view branch) {
    const auto parts = parts_of(branch);
    return std::all_of(parts.begin(), parts.end(), is_safe_component);
}

std::optional<std::string> folder_name(std::optional<std::string_view> branch, std::string_view task_id) {
    if (branch && is_safe_branch(*branch)) return std::string(*branch);
    if (is_safe_component(task_id)) return std::string(task_id);
    return std::nullopt;
}

std::optional<WallTime> newest(const fs::path& path) {
    const auto info = link_status(path);
    if (!info) return std::nullopt;
    WallTime latest = modified(*info);
    if (!is_folder(*info)) return latest;
    const auto entries = entries_of(path);
    if (!entries) return std::nullopt;
    for (const auto& entry : *entries)
        if (const auto below = newest(entry)) latest = std::max(latest, *below);
    return latest;
}

void sweep_dir(const fs::path& folder, WallTime cutoff, std::vector<fs::path>& deleted) {
    const auto entries = entries_of(folder);
    if (!entries) return;
    for (const auto& entry : *entries) {
        const auto info = link_status(entry);
        if (!info) continue;
        const auto age = newest(entry);
        if (age && *age < cutoff) {
            if (delete_entry(entry, *info)) deleted.push_back(entry);
        } else if (is_folder(*info) && holds_only_folders(entry)) {
            sweep_dir(entry, cutoff, deleted);
        }
    }
}

std::vector<fs::path> sweep(const fs::path& home, WallTime now) {
    std::vector<fs::path> deleted;
    sweep_dir(cache_root(home), now - kProofMaxAge, deleted);
    return deleted;
}

asio::awaitable<void> sweep_daily() {
    asio::steady_timer pause(co_await asio::this_coro::executor);
    for (;;) {
        if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
            const fs::path folder(home);
            const auto now = std::chrono::system_clock::now();
            auto job = [folder, now] { return sweep(folder, now); };
            const auto deleted = co_await runtime::blocking(std::move(job));
            for (const auto& path : deleted) spdlog::info("removed old proof folder {}", path.string());
        }
        pause.expires_after(kSweepEvery);
        co_await pause.async_wait(asio::use_awaitable);
    }
}

errors::Result<bool> forget_folder(const fs::path& home, std::string_view branch) {
    if (!is_safe_branch(branch)) return false;
    const auto root = cache_root(home);
    if (!reached_without_links(root, branch)) return false;
    const auto folder = root / std::string(branch);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        return errors::os_error(errno).context(fmt::format("reading {}", folder.string()));
    }
    std::error_code error;
    if (is_folder(info)) fs::remove_all(folder, error);
    else fs::remove(folder, error);
    if (error) return errors::Error(fmt::format("couldn't remove {}", folder.string()), {error.message()});
    remove_empty_parents(root, folder);
    return true;
}

}  // namespace proof
