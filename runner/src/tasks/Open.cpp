#include "tasks/Open.h"

#include "base/Overloaded.h"
#include "base/Text.h"
#include "images/Images.h"
#include "proof/Check.h"
#include "secrets/Request.h"
#include "sessions/Sessions.h"
#include "tasks/Git.h"
#include "tasks/Start.h"
#include "trust/Trust.h"
#include "worktrees/Names.h"
#include "zezuzoz/Prepare.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <system_error>

namespace asio = boost::asio;
namespace fs = std::filesystem;
using errors::Error;
using errors::Result;

namespace tasks {

namespace {

using SecretPairs = std::vector<std::pair<std::string, std::string>>;

std::string task_branch(const std::string& name) {
    std::string branch = "agent/";
    branch += name;
    return branch;
}

std::size_t non_blank_lines(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        if (!text::trim(text.substr(0, end)).empty()) ++count;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return count;
}

Error detached(const std::string& cwd, const std::string& commit, const std::string& branch, std::string_view reason) {
    return Error(fmt::format("{} is detached at {}, not on the task's branch {}: {}", cwd, commit, branch, reason));
}

// Puts a detached worktree back on its branch when every commit of HEAD is on the branch or a remote. A merge
// in progress is left alone: aborting it would throw away the conflict resolution someone is working on.
asio::awaitable<errors::Status> reattach(const fs::path& dir, const std::string& cwd, const std::string& branch) {
    std::vector<std::string> short_head_query{"rev-parse", "--short", "HEAD"};
    const auto short_head = co_await git(dir, std::move(short_head_query));
    const std::string commit = short_head ? std::string(text::trim(*short_head)) : std::string();
    std::string ref = "refs/heads/";
    ref += branch;
    std::vector<std::string> branch_query{"rev-parse", "--verify", "--quiet", "--end-of-options", ref};
    if (!co_await git(dir, std::move(branch_query)))
        co_return detached(cwd, commit, branch, "the branch is gone.");
    std::vector<std::string> merge_head_query{"rev-parse", "--verify", "--quiet", "MERGE_HEAD"};
    if (co_await git(dir, std::move(merge_head_query)))
        co_return detached(cwd, commit, branch, "a merge is in progress, so it's left as it is.");
    std::vector<std::string> extra_commits_query{"rev-list", "--no-merges", "HEAD", "--not", ref, "--remotes"};
    auto extra = co_await git(dir, std::move(extra_commits_query));
    if (!extra) co_return extra.error();
    if (const auto count = non_blank_lines(*extra); count != 0)
        co_return detached(cwd, commit, branch,
                           fmt::format("HEAD has {} commit{} not on the branch, so it's left as it is.", count,
                                       count == 1 ? "" : "s"));
    std::vector<std::string> checkout_branch{"checkout", "--quiet", branch, "--"};
    if (auto switched = co_await git(dir, std::move(checkout_branch)); !switched)
        co_return detached(cwd, commit, branch, fmt::format("switching back failed ({}).", switched.error().chain()));
    spdlog::info("{} was detached at {}: put it back on {}", cwd, commit, branch);
    co_return errors::Status{};
}

// The repository's secrets as pairs; none without a repository, and none (logged) when the factory keeps
// them or does not answer.
asio::awaitable<SecretPairs> secrets_for_task(const OpenPlaces& places, const std::string& task_id,
                                              const std::optional<std::string>& repo) {
    if (!repo) co_return SecretPairs{};
    auto answer = co_await places.secrets.request(places.send, task_id, *repo);
    co_return std::visit(
        Overloaded{
            [](secrets::Values& values) { return SecretPairs(values.begin(), values.end()); },
            [&](const secrets::Refused& refused) {
                spdlog::info("task {}: the factory won't release {}'s secrets: {}", task_id, *repo, refused.message);
                return SecretPairs{};
            },
            [&](const Error& error) {
                spdlog::warn("task {}: couldn't get {}'s secrets: {}", task_id, *repo, error.chain());
                return SecretPairs{};
            },
        },
        answer);
}

std::vector<std::string> image_paths(const std::vector<fs::path>& paths) {
    std::vector<std::string> texts;
    for (const auto& path : paths) texts.push_back(path.string());
    return texts;
}

struct Place {
    std::string folder;
    std::optional<Started> started;
    // Fetched before the worktree was made, for its scripts; they serve the session too.
    std::optional<SecretPairs> secrets;
};

// A task with creation scripts gets its repository's secrets and the login shell's PATH before anything is
// made: the scripts run with both.
asio::awaitable<std::optional<TaskScripts>> creation_scripts(const OpenPlaces& places,
                                                             const zezuzoz::TaskStart& task) {
    if (!has_creation_scripts(task.scripts)) co_return std::nullopt;
    auto secrets = co_await secrets_for_task(places, task.id, task.repo);
    auto path = co_await proof::login_path();
    co_return TaskScripts{*task.scripts, std::move(secrets), std::move(path)};
}

asio::awaitable<Result<Place>> new_worktree(const OpenPlaces& places, const std::string& cwd,
                                            const worktrees::Request& request, const zezuzoz::TaskStart& task) {
    auto scripts = co_await creation_scripts(places, task);
    std::optional<SecretPairs> secrets;
    if (scripts) secrets = scripts->secrets;
    const StartPlaces runner{places.checkouts, places.registry, places.preflight};
    auto started = co_await start(runner, places.send, task.id, cwd, request,
                                  Places::here(places.checkouts.repos.roots), task.repo, std::move(scripts));
    if (!started) co_return started.error();
    std::string folder = started->worktree;
    co_return Place{std::move(folder), std::move(*started), std::move(secrets)};
}

}  // namespace

asio::awaitable<Result<std::string>> existing(WorktreeJobs& jobs, std::string cwd, const worktrees::Request& request) {
    if (auto named = worktrees::valid_name(request.name); !named) co_return named.error();
    const auto branch = task_branch(request.name);
    const fs::path dir = sessions::expand_home(cwd);
    std::error_code error;
    if (!fs::is_directory(dir, error)) co_return Error(fmt::format("The task's worktree {} isn't there any more.", cwd));
    const auto turn = co_await jobs.take(dir);
    std::vector<std::string> head_query{"rev-parse", "--abbrev-ref", "HEAD"};
    const auto head = co_await git(dir, std::move(head_query));
    if (!head) co_return Error(fmt::format("{} isn't a git worktree.", cwd));
    const std::string on(text::trim(*head));
    if (on == "HEAD") {
        if (auto back = co_await reattach(dir, cwd, branch); !back) co_return back.error();
    } else if (on != branch) {
        co_return Error(fmt::format("{} is on {}, not the task's branch {}.", cwd, on, branch));
    }
    co_return std::string(cwd);
}

asio::awaitable<Result<Opened>> open(OpenPlaces places, std::optional<std::string> prompt, std::string cwd,
                                     std::vector<std::string> images, std::optional<worktrees::Request> worktree,
                                     zezuzoz::TaskStart task) {
    if (!worktree) co_return Error("A task runs in its own worktree.");
    Place place;
    if (worktree->existing) {
        auto folder = co_await existing(places.jobs, cwd, *worktree);
        if (!folder) co_return folder.error();
        place.folder = std::move(*folder);
    } else {
        auto made = co_await new_worktree(places, cwd, *worktree, task);
        if (!made) co_return made.error();
        place = std::move(*made);
    }

    const fs::path folder = sessions::expand_home(place.folder);
    trust::trust_worktree(folder);
    auto prepared = co_await zezuzoz::prepare(folder, task.projects, std::move(prompt));
    const std::optional<std::string> repo = task.repo ? task.repo : prepared.origin;
    SecretPairs secrets;
    if (place.secrets) secrets = std::move(*place.secrets);
    else secrets = co_await secrets_for_task(places, task.id, repo);
    if (place.started) {
        places.send(protocol::outbound::TaskStarted{
            {{task.id, prepared.origin, place.started->repo_dir, place.started->base, prepared.project},
             prepared.report,
             prepared.rules}});
    }

    auto handed = co_await images::hand(places.origin, task.id, std::move(prepared.prompt), std::move(images));
    Opened opened{std::move(place.folder), image_paths(handed.paths), std::move(handed.prompt), std::nullopt};
    if (repo) opened.secrets.emplace(*repo, std::move(secrets));
    co_return opened;
}

}  // namespace tasks
