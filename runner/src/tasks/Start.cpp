#include "tasks/Start.h"

#include "base/Text.h"
#include "repos/Checkouts.h"
#include "repos/Scan.h"
#include "sessions/Sessions.h"
#include "tasks/Cloning.h"
#include "tasks/Fetch.h"
#include "tasks/Github.h"
#include "worktrees/Create.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"

#include <fmt/format.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;
using errors::Error;
using errors::Result;

namespace tasks {

namespace {

std::optional<std::string> trimmed_base(const std::optional<std::string>& base) {
    if (!base) return std::nullopt;
    const auto trimmed = text::trim(*base);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

std::optional<std::pair<std::string, std::string>> owner_and_name(std::string_view repo) {
    const auto slash = repo.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto owner = repo.substr(0, slash);
    const auto name = repo.substr(slash + 1);
    if (!valid_part(owner) || !valid_part(name)) return std::nullopt;
    return std::pair{std::string(owner), std::string(name)};
}

asio::awaitable<Result<Settled>> from_folder(const std::string& folder, FetchRequest fetch, std::string branch) {
    auto root = co_await worktrees::main_root(sessions::expand_home(folder));
    if (!root)
        co_return Error(fmt::format("{} isn't in a git repository, so there's no worktree to make.", folder));
    auto base = co_await fetch_base(*root, std::move(fetch));
    if (!base) co_return base.error();
    co_return Settled{std::move(*root), std::move(*base), std::move(branch)};
}

// Under the clone lock: the checkout a scan finds, fetched, or a fresh clone.
asio::awaitable<Result<Settled>> from_repository(const std::string& owner, const std::string& name,
                                                 const Places& places, FetchRequest fetch, std::string branch) {
    const auto held = co_await CLONING.acquire();
    const auto checkouts = co_await repos::scan(places.roots, places.repos);
    std::string wanted = owner;
    wanted += '/';
    wanted += name;
    if (const auto* found = repos::pick(checkouts, wanted)) {
        const fs::path dir = sessions::expand_home(found->path);
        auto base = co_await fetch_base(dir, std::move(fetch));
        if (!base) co_return base.error();
        co_return Settled{dir, std::move(*base), std::move(branch)};
    }
    auto cloned = co_await clone(places.repos, owner, name, std::move(fetch));
    if (!cloned) co_return cloned.error();
    co_return Settled{std::move(cloned->checkout), std::move(cloned->base), std::move(branch)};
}

}  // namespace

asio::awaitable<Result<Settled>> settle(Emit send, std::string task_id, std::string folder, worktrees::Request request,
                                        Places places, std::optional<std::string> repo) {
    if (auto named = worktrees::valid_name(request.name); !named) co_return named.error();
    std::string branch = "agent/";
    branch += request.name;
    FetchRequest fetch{std::move(task_id), std::move(send), trimmed_base(request.base), branch, places.fetch_url};

    if (!text::trim(folder).empty()) co_return co_await from_folder(folder, std::move(fetch), std::move(branch));
    if (!repo) co_return Error("The task names neither a folder nor a project.");
    const auto parts = owner_and_name(*repo);
    if (!parts) co_return Error(fmt::format("`{}` isn't owner/name.", *repo));
    co_return co_await from_repository(parts->first, parts->second, places, std::move(fetch), std::move(branch));
}

namespace {

bool blank(const std::optional<std::string>& script) { return !script || text::trim(*script).empty(); }

}  // namespace

bool has_creation_scripts(const std::optional<Wire::WorktreeScripts>& scripts) {
    return scripts && (!blank(scripts->create) || !blank(scripts->preflight) || !blank(scripts->setup));
}

asio::awaitable<Result<Started>> start(worktrees::Registry& registry, Emit send, std::string task_id,
                                       std::string folder, worktrees::Request request, Places places,
                                       std::optional<std::string> repo, std::optional<Wire::WorktreeScripts> scripts) {
    if (has_creation_scripts(scripts))
        co_return Error("This runner can't run a repository's worktree scripts yet, so the task's worktree wasn't made.");
    // A base git would not take as a branch is refused before a token is asked for or a clone is made.
    if (const auto base = trimmed_base(request.base); base && !co_await valid_branch(fs::temp_directory_path(), *base))
        co_return Error(fmt::format("`{}` isn't a branch.", *base));
    const std::string name = request.name;
    auto settled = co_await settle(std::move(send), std::move(task_id), std::move(folder), std::move(request),
                                   std::move(places), std::move(repo));
    if (!settled) co_return settled.error();
    std::string start_point = "origin/";
    start_point += settled->base;
    auto made = co_await worktrees::create_with(registry, settled->repo_dir, name, std::move(start_point), std::nullopt);
    if (!made) co_return made.error();
    co_return Started{std::move(*made), worktrees::abbreviate(settled->repo_dir), std::move(settled->base)};
}

}  // namespace tasks
