#include "tasks/Start.h"

#include "base/Text.h"
#include "repos/Checkouts.h"
#include "repos/Scan.h"
#include "sessions/Sessions.h"
#include "tasks/Cloning.h"
#include "tasks/Fetch.h"
#include "tasks/Github.h"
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

}  // namespace tasks
