#include "tasks/Start.h"

#include "base/Text.h"
#include "remotes/Github.h"
#include "repos/Checkouts.h"
#include "repos/Cloning.h"
#include "repos/Scan.h"
#include "sessions/Sessions.h"
#include "tasks/Fetch.h"
#include "worktrees/Create.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"

#include <fmt/format.h>

#include <memory>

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

std::optional<std::pair<std::string, std::string>> repo_owner_and_name(std::string_view repo) {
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

}  // namespace

asio::awaitable<Result<Settled>> from_repository(Checkouts checkouts, const std::string& owner,
                                                 const std::string& name, const Places& places, FetchRequest fetch,
                                                 std::string branch) {
    const auto held = co_await checkouts.cloning.acquire();
    const auto found_here = co_await repos::scan(places.roots, places.repos);
    std::string wanted = owner;
    wanted += '/';
    wanted += name;
    if (const auto* found = repos::pick(found_here, wanted)) {
        const fs::path dir = sessions::expand_home(found->path);
        auto base = co_await fetch_base(dir, std::move(fetch));
        if (!base) co_return base.error();
        co_return Settled{dir, std::move(*base), std::move(branch)};
    }
    auto cloned = co_await clone(places.repos, owner, name, std::move(fetch));
    if (!cloned) co_return cloned.error();
    checkouts.repos.poke.signal();
    co_return Settled{std::move(cloned->checkout), std::move(cloned->base), std::move(branch)};
}

asio::awaitable<Result<Settled>> settle(Checkouts checkouts, Emit send, std::string task_id, std::string folder, worktrees::Request request,
                                        Places places, std::optional<std::string> repo) {
    if (auto named = worktrees::valid_name(request.name); !named) co_return named.error();
    std::string branch = "agent/";
    branch += request.name;
    FetchRequest fetch{std::move(task_id), std::move(send), checkouts.tokens, trimmed_base(request.base), branch,
                       places.fetch_url};

    if (!text::trim(folder).empty()) co_return co_await from_folder(folder, std::move(fetch), std::move(branch));
    if (!repo) co_return Error("The task names neither a folder nor a project.");
    const auto parts = repo_owner_and_name(*repo);
    if (!parts) co_return Error(fmt::format("`{}` isn't owner/name.", *repo));
    co_return co_await from_repository(checkouts, parts->first, parts->second, places, std::move(fetch),
                                       std::move(branch));
}

namespace {

bool blank(const std::optional<std::string>& script) { return !script || text::trim(*script).empty(); }

}  // namespace

bool has_creation_scripts(const std::optional<Wire::WorktreeScripts>& scripts) {
    return scripts && (!blank(scripts->create) || !blank(scripts->preflight) || !blank(scripts->setup));
}

namespace {

// What every script of one creation is told, besides the worktree's place.
struct ScriptContext {
    TaskScripts given;
    std::string task_id;
    std::optional<std::string> repo;
    std::string base;
    Emit progress;
};

worktree_scripts::Phase script_phase(worktrees::Phase phase) {
    switch (phase) {
    case worktrees::Phase::create: return worktree_scripts::Phase::create;
    case worktrees::Phase::preflight: return worktree_scripts::Phase::preflight;
    case worktrees::Phase::setup: return worktree_scripts::Phase::setup;
    }
    return worktree_scripts::Phase::setup;
}

asio::awaitable<errors::Status> run_phase(std::shared_ptr<const ScriptContext> context,
                                          worktree_scripts::Locks& locks, worktrees::Phase phase,
                                          worktrees::Place place) {
    worktree_scripts::ForTask task;
    task.task_id = context->task_id;
    task.root = std::move(place.repo);
    task.worktree = std::move(place.worktree);
    task.branch = std::move(place.branch);
    task.secrets = context->given.secrets;
    task.repo = context->repo;
    task.base = context->base;
    task.progress = context->progress;
    task.path = context->given.path;
    if (phase == worktrees::Phase::preflight) {
        auto ran = co_await worktree_scripts::preflight(context->given.scripts, task, locks);
        if (!ran) co_return ran.error();
        co_return errors::Status();
    }
    auto ran = co_await worktree_scripts::run(context->given.scripts, task, script_phase(phase));
    if (!ran) co_return ran.error();
    co_return errors::Status();
}

worktrees::Scripts creation_scripts(std::shared_ptr<const ScriptContext> context, worktree_scripts::Locks& locks) {
    worktrees::Scripts scripts;
    scripts.create = context->given.scripts.create;
    scripts.run = [context, &locks](worktrees::Phase phase, worktrees::Place place) {
        return run_phase(context, locks, phase, std::move(place));
    };
    return scripts;
}

}  // namespace

asio::awaitable<Result<Started>> start(StartPlaces runner, Emit send, std::string task_id, std::string folder,
                                       worktrees::Request request, Places places, std::optional<std::string> repo,
                                       std::optional<TaskScripts> scripts) {
    // A base git would not take as a branch is refused before a token is asked for or a clone is made.
    if (const auto base = trimmed_base(request.base); base && !co_await valid_branch(fs::temp_directory_path(), *base))
        co_return Error(fmt::format("`{}` isn't a branch.", *base));
    const std::string name = request.name;
    auto settled = co_await settle(runner.checkouts, send, task_id, std::move(folder), std::move(request),
                                   std::move(places), repo);
    if (!settled) co_return settled.error();
    std::optional<worktrees::Scripts> creation;
    if (scripts) {
        auto context = std::make_shared<const ScriptContext>(
            ScriptContext{std::move(*scripts), std::move(task_id), std::move(repo), settled->base, std::move(send)});
        creation = creation_scripts(std::move(context), runner.preflight);
    }
    std::string start_point = "origin/";
    start_point += settled->base;
    auto made = co_await worktrees::create_with(runner.registry, settled->repo_dir, name, std::move(start_point),
                                                std::move(creation));
    if (!made) co_return made.error();
    co_return Started{std::move(*made), worktrees::abbreviate(settled->repo_dir), std::move(settled->base)};
}

}  // namespace tasks
