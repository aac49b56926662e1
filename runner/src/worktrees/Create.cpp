#include "worktrees/Create.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "fs_browse/FsBrowse.h"
#include "sessions/Sessions.h"
#include "worktrees/Folders.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace worktrees {

namespace {

using errors::Error;
using errors::Result;
using errors::Status;

// Whether anything, a dangling link included, is at the path; a path that can't be examined counts as free
// and is left to git to refuse.
bool occupied(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// A folder a failed create script made and left empty would refuse the next creation of the name; one with
// anything in it is left for a person to look at.
void remove_if_empty(const fs::path& path) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::directory || ec) return;
    if (fs::is_empty(path, ec) && !ec) fs::remove(path, ec);
}

Status make_parent(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return errors::os_error(ec.value());
    return {};
}

// Whether git lists a worktree at the folder on the branch.
bool listed_on(const std::vector<Listed>& entries, const fs::path& path, const std::string& branch) {
    const fs::path wanted = worktrees::canonical(path);
    for (const auto& entry : entries)
        if (entry.branch == branch && worktrees::canonical(entry.path) == wanted) return true;
    return false;
}

// Something is at the worktree's place: the same worktree on its branch is given back, anything else refused.
asio::awaitable<Result<std::string>> existing(const fs::path& root, const fs::path& path, const std::string& branch) {
    auto entries = co_await list(root);
    if (!entries) co_return entries.error();
    if (listed_on(*entries, path, branch)) co_return abbreviate(path);
    co_return Error(fmt::format("{} already exists. Pick another name.", abbreviate(path)));
}

asio::awaitable<Status> valid_branch(const fs::path& root, const std::string& branch) {
    if (!co_await git(root, folder::words("check-ref-format", "--branch", branch)))
        co_return Error(fmt::format("`{}` isn't a valid branch name.", branch));
    co_return Status();
}

// The arguments after "worktree add" of a session's worktree: the existing branch checked out, or a new one
// from the base (when one is given) or from the current commit. Names and bases never start with "-", so
// git reads none as an option.
asio::awaitable<Result<std::vector<std::string>>> session_arguments(fs::path root, fs::path path, std::string branch,
                                                                    std::optional<std::string> base) {
    std::vector<std::string> args = folder::words("worktree", "add");
    if (co_await has_branch(root, branch)) {
        args.push_back(text::valid_utf8(path.native()));
        args.push_back(branch);
        co_return args;
    }
    args.push_back("-b");
    args.push_back(branch);
    args.push_back(text::valid_utf8(path.native()));
    const std::string from(base ? fs_browse::trim(*base) : std::string_view());
    if (from.empty()) co_return args;
    if (from.starts_with('-')) co_return Error(fmt::format("`{}` isn't a branch or commit.", from));
    auto commit = co_await git(root, folder::words("rev-parse", "--verify", "--quiet", from + "^{commit}"));
    if (!commit) co_return Error(fmt::format("There's no branch or commit called `{}`.", from));
    args.push_back(from);
    co_return args;
}

// The arguments of a task's "worktree add", after bringing a local branch up to origin's copy when it is
// only behind it.
asio::awaitable<std::vector<std::string>> task_arguments(fs::path repo, std::string path, std::string branch,
                                                         std::string base, bool existed) {
    const std::string remote = "refs/remotes/origin/" + branch;
    const bool pushed = (co_await git(repo, folder::words("show-ref", "--verify", "--quiet", remote))).ok();
    if (!existed) co_return folder::words("worktree", "add", "--no-track", "-b", branch, path, pushed ? remote : base);
    if (pushed && (co_await git(repo, folder::words("merge-base", "--is-ancestor", branch, remote))).ok())
        (void)co_await git(repo, folder::words("branch", "--force", "--no-track", branch, remote));
    co_return folder::words("worktree", "add", path, branch);
}

// Makes the worktree by the repository's create script, which must leave git's worktree at the folder on
// the branch.
asio::awaitable<Status> made_by_script(const Scripts& scripts, const std::string& script, const Place& place,
                                       bool existed) {
    if (auto parent = make_parent(place.worktree); !parent) co_return parent;
    if (auto ran = co_await scripts.run(Phase::create, place); !ran) {
        co_await undo(place.repo, place.worktree, place.branch, existed);
        co_return ran;
    }
    auto entries = co_await list(place.repo);
    if (!entries) co_return entries.error();
    if (listed_on(*entries, place.worktree, place.branch)) co_return Status();
    co_await undo(place.repo, place.worktree, place.branch, existed);
    co_return Error(fmt::format("The repo's create script (`{}`) finished, but there's no git worktree on {} at {} "
                                "(TARVO_WORKTREE).",
                                script, place.branch, abbreviate(place.worktree)));
}

// The preflight and the setup of a new worktree; the first failure takes the worktree back.
asio::awaitable<Status> prepared(Registry& registry, const Scripts& scripts, const Place& place, bool existed) {
    for (const Phase phase : {Phase::preflight, Phase::setup}) {
        if (auto ran = co_await scripts.run(phase, place); !ran) {
            co_await undo(place.repo, place.worktree, place.branch, existed);
            registry.poke.raise();
            co_return ran;
        }
    }
    co_return Status();
}

std::string create_script(const std::optional<Scripts>& scripts) {
    if (!scripts || !scripts->create) return {};
    return std::string(text::trim(*scripts->create));
}

}  // namespace

asio::awaitable<Result<std::string>> create_with(Registry& registry, fs::path repo, std::string name, std::string base,
                                                 std::optional<Scripts> scripts) {
    if (auto valid = valid_name(name); !valid) co_return valid.error();
    if (base.starts_with('-')) co_return Error(fmt::format("`{}` isn't a branch or commit.", base));
    auto path = worktree_path(repo, name);
    if (!path) co_return path.error();
    const std::string branch = "agent/" + name;
    if (auto valid = co_await valid_branch(repo, branch); !valid) co_return valid.error();
    registry.repos.add(repo);

    const auto held = co_await registry.creating.lock(canonical_missing(*path));
    if (occupied(*path)) co_return co_await existing(repo, *path, branch);
    const bool existed = co_await has_branch(repo, branch);
    const Place place{repo, *path, branch};
    if (const std::string script = create_script(scripts); !script.empty()) {
        if (auto made = co_await made_by_script(*scripts, script, place, existed); !made) co_return made.error();
    } else if (auto added = co_await add(repo, *path, branch, base, existed); !added) {
        co_return added.error();
    }
    registry.poke.raise();
    if (scripts)
        if (auto ready = co_await prepared(registry, *scripts, place, existed); !ready) co_return ready.error();
    co_return abbreviate(*path);
}

asio::awaitable<Status> add(fs::path repo, fs::path path, std::string branch, std::string base, bool existed) {
    auto args = co_await task_arguments(repo, text::valid_utf8(path.native()), branch, std::move(base), existed);
    if (auto parent = make_parent(path); !parent) co_return parent;
    auto added = co_await git(repo, args);
    // Another task's cleanup may prune the repository's last worktree at that moment, and git then removes
    // the folder of worktree records this add was writing into. Nothing of the new worktree was made, so
    // it is made again.
    if (!added && added.error().message().find("could not create directory of") != std::string::npos)
        added = co_await git(repo, std::move(args));
    if (!added) co_return Error("Couldn't create the worktree: " + added.error().message());
    co_return Status();
}

asio::awaitable<void> undo(fs::path repo, fs::path path, std::string branch, bool existed) {
    if (auto entries = co_await list(repo)) {
        const fs::path wanted = worktrees::canonical(path);
        for (const auto& entry : *entries) {
            if (worktrees::canonical(entry.path) != wanted) continue;
            auto removed = co_await git(
                repo, folder::words("worktree", "remove", "--force", "--force", text::valid_utf8(path.native())));
            if (!removed)
                spdlog::warn("couldn't remove the half-made worktree {}: {}", abbreviate(path), removed.error().message());
            break;
        }
    }
    (void)co_await git(repo, folder::words("worktree", "prune"));
    if (!existed && co_await has_branch(repo, branch)) (void)co_await git(repo, folder::words("branch", "-D", branch));
    remove_if_empty(path);
    tidy(repo, path);
}

asio::awaitable<Result<std::string>> create(Registry& registry, std::string cwd, Request request) {
    if (auto name = valid_name(request.name); !name) co_return name.error();
    const fs::path dir = sessions::expand_home(cwd);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) co_return Error(fmt::format("{} is not a directory", cwd));

    auto root = co_await main_root(dir);
    if (!root) co_return Error(fmt::format("{} isn't in a git repository, so there's no worktree to make.", cwd));
    auto path = worktree_path(*root, request.name);
    if (!path) co_return path.error();
    const std::string branch = "agent/" + request.name;
    if (auto valid = co_await valid_branch(*root, branch); !valid) co_return valid.error();
    registry.repos.add(*root);

    const auto held = co_await registry.creating.lock(canonical_missing(*path));
    if (occupied(*path)) co_return co_await existing(*root, *path, branch);
    auto args = co_await session_arguments(*root, *path, branch, request.base);
    if (!args) co_return args.error();
    if (auto parent = make_parent(*path); !parent) co_return parent.error();
    // In the folder the factory named: git finds the same repository from there as from its root.
    if (auto added = co_await git(dir, std::move(*args)); !added)
        co_return Error("Couldn't create the worktree: " + added.error().message());
    registry.poke.raise();
    co_return abbreviate(*path);
}

}  // namespace worktrees
