#include "repos/Checkouts.h"

#include "base/Ascii.h"

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

namespace repos {

namespace {

void newest(std::optional<Millis>& best, std::optional<Millis> seen) {
    if (seen && (!best || *seen > *best)) best = seen;
}

void remote_logs(const fs::path& folder, std::optional<Millis>& best) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_directory(type_ec)) remote_logs(it->path(), best);
        else newest(best, mtime(it->path()));
    }
}

}  // namespace

std::vector<fs::path> checkouts_under(const fs::path& folder, std::uint32_t depth) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code entry_ec;
        if (entry.filename().string().starts_with('.') || !fs::is_directory(entry, entry_ec)) continue;
        if (fs::is_directory(entry / ".git", entry_ec)) {
            found.push_back(entry);
            continue;
        }
        if (depth > 1) {
            auto deeper = checkouts_under(entry, depth - 1);
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
    }
    return found;
}

std::optional<Millis> mtime(const fs::path& path) {
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    if (since_epoch.count() < 0) return std::nullopt;
    return static_cast<Millis>(since_epoch.count());
}

std::optional<Millis> fetched_at(const fs::path& checkout) {
    std::optional<Millis> best = mtime(checkout / ".git/FETCH_HEAD");
    remote_logs(checkout / ".git/logs/refs/remotes", best);
    return best;
}

std::optional<Millis> last_used(const fs::path& checkout) {
    std::optional<Millis> best = fetched_at(checkout);
    const fs::path linked = checkout / ".git/worktrees";
    newest(best, mtime(linked));
    std::error_code ec;
    for (fs::directory_iterator it(linked, ec), end; !ec && it != end; it.increment(ec)) newest(best, mtime(it->path()));
    return best ? best : mtime(checkout / ".git");
}

const Checkout* pick(const std::vector<Checkout>& checkouts, std::string_view repo) {
    std::vector<const Checkout*> holding;
    for (const auto& checkout : checkouts)
        if (text::equal_ignoring_case(checkout.repo, repo)) holding.push_back(&checkout);
    std::ranges::stable_sort(holding, [](const Checkout* a, const Checkout* b) {
        if (a->managed != b->managed) return a->managed;
        return a->fetchedAt.value_or(0) > b->fetchedAt.value_or(0);
    });
    return holding.empty() ? nullptr : holding.front();
}

}  // namespace repos
