#include "worktrees/TakeAway.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "runtime/Blocking.h"
#include "worktrees/Folders.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"

#include <boost/asio/post.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace worktrees {

namespace {

using errors::Error;
using Taken = errors::Result<std::optional<Deletion>>;

Error not_removed(const std::string& name, const std::string& why) {
    return Error(fmt::format("Couldn't remove {}: {}", name, why));
}

bool known_root(const Registry& registry, const fs::path& root) {
    const auto known = registry.repos.roots();
    const fs::path real = worktrees::canonical(root);
    return std::any_of(known.begin(), known.end(), [&](const fs::path& r) { return worktrees::canonical(r) == real; });
}

// Whether git lists the folder as a linked worktree (not the main checkout) of a repository this runner
// knows: nothing else is ever moved or deleted here.
asio::awaitable<bool> registered(const Registry& registry, const fs::path& root, const fs::path& folder) {
    if (!known_root(registry, root)) co_return false;
    auto entries = co_await list(root);
    if (!entries || entries->empty()) co_return false;
    const fs::path wanted = worktrees::canonical_missing(folder);
    for (std::size_t i = 1; i < entries->size(); ++i)
        if (worktrees::canonical_missing((*entries)[i].path) == wanted) co_return true;
    co_return false;
}

bool has_git_entry(const fs::path& folder) {
    std::error_code ec;
    return fs::symlink_status(folder / ".git", ec).type() != fs::file_type::not_found && !ec;
}

Deletion start_deletion(const fs::path& folder, const fs::path& root) {
    auto task = std::make_shared<std::packaged_task<void()>>([folder, root] { delete_in_background(folder, root); });
    Deletion done = task->get_future().share();
    asio::post(runtime::blocking_pool(), [task] { (*task)(); });
    return done;
}

asio::awaitable<Taken> remove_in_place(std::chrono::milliseconds limit, fs::path root, fs::path folder,
                                       std::string name, bool force) {
    auto args = folder::words("worktree", "remove");
    if (force) args.push_back("--force");
    args.push_back(text::valid_utf8(folder.native()));
    const auto removed = co_await git_within(root, std::move(args), limit);
    if (removed.timed_out())
        co_return Error(fmt::format(
            "Removing {} timed out, so its folder may be partly deleted. Force remove will finish it.", name));
    if (!removed) co_return not_removed(name, removed.error().chain());
    tidy(root, folder);
    co_return std::optional<Deletion>();
}

// A removal in place that was cut off left the folder without its ".git": what is left goes in place.
asio::awaitable<Taken> delete_rest(fs::path root, fs::path folder, std::string name) {
    auto erase = [folder]() -> std::error_code {
        std::error_code ec;
        fs::remove_all(folder, ec);
        return ec;
    };
    if (const auto ec = co_await runtime::blocking(std::move(erase)))
        co_return not_removed(name, errors::os_error(ec.value()).chain());
    if (auto pruned = co_await git(root, folder::words("worktree", "prune")); !pruned)
        co_return not_removed(name, pruned.error().chain());
    tidy(root, folder);
    co_return std::optional<Deletion>();
}

}  // namespace

asio::awaitable<Taken> take_away(Registry& registry, std::chrono::milliseconds limit, fs::path root, fs::path folder,
                                 std::string name, bool force) {
    if (!co_await registered(registry, root, folder))
        co_return Error(fmt::format("{} isn't a worktree of a repository this runner knows, so it was left alone.", name));
    auto aside = move_aside(folder);
    if (aside) {
        if (auto pruned = co_await git(root, folder::words("worktree", "prune")); !pruned) {
            std::error_code ec;
            fs::rename(*aside, folder, ec);
            co_return not_removed(name, pruned.error().chain());
        }
        co_return std::optional<Deletion>(start_deletion(folder, root));
    }
    if (has_git_entry(folder)) {
        spdlog::warn("couldn't move {} aside ({}); removing it in place", folder.string(), aside.error().chain());
        co_return co_await remove_in_place(limit, root, folder, name, force);
    }
    spdlog::warn("couldn't move {} aside ({}); deleting what's left of it in place", folder.string(),
                 aside.error().chain());
    co_return co_await delete_rest(root, folder, name);
}

void delete_in_background(const fs::path& folder, const fs::path& root) {
    std::error_code ec;
    fs::directory_iterator entries(folder.parent_path(), ec);
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const fs::path entry = entries->path();
        std::error_code kind;
        if (!aside_name(entry.filename().native()) || !fs::is_directory(fs::symlink_status(entry, kind))) continue;
        std::error_code removal;
        fs::remove_all(entry, removal);
        if (removal && removal != std::errc::no_such_file_or_directory)
            spdlog::warn("couldn't delete {}: {}", entry.string(), errors::os_error(removal.value()).chain());
    }
    tidy(root, folder);
}

}  // namespace worktrees
