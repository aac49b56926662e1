#include "worktrees/Remove.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "git/Status.h"
#include "sessions/Sessions.h"
#include "worktrees/Git.h"
#include "worktrees/Programs.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace worktrees {

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using errors::Error;
using errors::Result;

constexpr std::string_view TASK_PREFIX = "agent/";
// A refusal names this many of the programs running in the folder.
constexpr std::size_t NAMED_PROGRAMS = 3;

std::string local_ref(const std::string& branch) {
    std::string ref = "refs/heads/";
    ref += branch;
    return ref;
}

std::string tracking_ref(const std::string& branch) {
    std::string ref = "refs/remotes/origin/";
    ref += branch;
    return ref;
}

std::string plural(std::uint32_t count) { return count == 1 ? "" : "s"; }

bool is_commit_id(std::string_view text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The branch is a task's, and git reads it as nothing but a branch name.
asio::awaitable<errors::Status> check_task_branch(const std::string& branch) {
    if (!branch.starts_with(TASK_PREFIX)) co_return Error(fmt::format("`{}` isn't a task branch.", branch));
    if (auto named = valid_name(std::string_view(branch).substr(TASK_PREFIX.size())); !named) co_return named;
    if (!co_await git("/", folder::words("check-ref-format", local_ref(branch))))
        co_return Error(fmt::format("`{}` isn't a task branch.", branch));
    co_return errors::Status{};
}

// Only a folder of the repository's own worktree area is ever removed here: never the main checkout, never a
// worktree someone added elsewhere by hand.
errors::Status inside_worktree_area(const fs::path& root, const fs::path& entry, const std::string& name) {
    auto area = worktree_path(root, "x");
    if (area && at_or_below(worktrees::canonical(entry), worktrees::canonical(area->parent_path())) &&
        worktrees::canonical(entry) != worktrees::canonical(area->parent_path()))
        return errors::Status{};
    return Error(fmt::format("{} isn't in the worktree folder of {}, so it was left alone.", name, abbreviate(root)));
}

const Listed* find_entry(const std::vector<Listed>& entries, const fs::path& wanted) {
    for (const auto& entry : entries)
        if (worktrees::canonical(entry.path) == wanted) return &entry;
    return nullptr;
}

bool session_inside(const std::vector<std::string>& folders, const fs::path& wanted) {
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& f) { return at_or_below(worktrees::canonical(sessions::expand_home(f)), wanted); });
}

asio::awaitable<bool> contained_in_heads(const fs::path& root, const std::string& sha,
                                         const std::vector<std::string>& heads) {
    for (const auto& head : heads) {
        if (head == sha) co_return true;
        if (co_await git(root, folder::words("merge-base", "--is-ancestor", sha, head))) co_return true;
    }
    co_return false;
}

// How many commits of `sha` no remote branch holds (nor `base`, when given); none when git cannot say.
asio::awaitable<std::optional<unsigned>> unpushed(const fs::path& root, const std::string& sha,
                                                 std::optional<std::string> base) {
    auto args = folder::words("rev-list", "--count", sha, "--not", "--remotes");
    if (base) args.push_back(std::move(*base));
    auto counted = co_await git(root, std::move(args));
    if (!counted) co_return std::nullopt;
    auto number = text::trim(*counted);
    if (number.starts_with('+')) number.remove_prefix(1);
    unsigned count = 0;
    if (!text::parse_u32(number, count)) co_return std::nullopt;
    co_return count;
}

// The refusal of commits the removal cannot account for. Without a pull request there is no head to name:
// the commits are then the ones no remote holds.
Error unaccounted(const TaskRemoval& request, bool worktree, const std::string& sha, bool counted) {
    const std::string& name = worktree ? request.cwd : request.branch;
    if (!request.heads.empty())
        return Error(fmt::format(
            "{} has commits that aren't in the pull request (HEAD {} isn't the PR's head {} or behind it), so it was "
            "left alone. Push them, or remove it yourself from Worktrees.",
            name, short_id(sha), short_id(request.heads.front())));
    if (!counted)
        return Error(fmt::format("Couldn't tell whether {} has commits that aren't pushed, so it was left alone.", name));
    return Error(fmt::format("{} has commits that aren't on any remote (HEAD {}) and there's no pull request, so it "
                             "was left alone. Push them, or remove it yourself from Worktrees.",
                             name, short_id(sha)));
}

struct Found {
    fs::path root;
    std::vector<Listed> entries;
};

asio::awaitable<Result<Found>> task_repository(const TaskRemoval& request, const fs::path& folder) {
    auto root = co_await main_root(folder);
    if (!root) root = co_await main_root(sessions::expand_home(request.repo_dir));
    if (!root)
        co_return Error(fmt::format("{} isn't a git repository any more ({}), so there's nothing to clean up there.",
                                    request.repo_dir, root.error().message()));
    auto entries = co_await list(*root);
    if (!entries) co_return entries.error();
    if (entries->empty()) co_return Error("no worktrees");
    co_return Found{*root, std::move(*entries)};
}

// The task's worktree when it is still there and may go; none when it is already gone.
asio::awaitable<Result<std::optional<Listed>>> task_worktree(const TaskRemoval& request, const Found& found,
                                                             const fs::path& folder, const fs::path& wanted) {
    const Listed* entry = find_entry(found.entries, wanted);
    if (!entry) {
        if (present(folder))
            co_return Error(
                fmt::format("{} isn't a worktree of {}, so it was left alone.", request.cwd, abbreviate(found.root)));
        co_return std::optional<Listed>();
    }
    if (entry == &found.entries.front())
        co_return Error(fmt::format("{} is the repository's main checkout; only a task's worktree is removed.",
                                    request.cwd));
    if (auto area = inside_worktree_area(found.root, entry->path, request.cwd); !area) co_return area.error();
    if (!is_folder(entry->path)) {
        (void)co_await git(found.root, folder::words("worktree", "prune"));
        co_return std::optional<Listed>();
    }
    if (entry->branch != request.branch)
        co_return Error(fmt::format("{} has {} checked out, not {}, so it was left alone.", request.cwd,
                                    entry->branch.value_or("a detached HEAD"), request.branch));
    if (session_inside(request.sessions, wanted))
        co_return Error(fmt::format("A session is still using {}. End it first.", request.cwd));
    const auto status = co_await git::status(entry->path);
    if (!status) co_return Error(fmt::format("Couldn't read the status of {}.", request.cwd));
    if (status->changed > 0)
        co_return Error(fmt::format("{} has {} uncommitted change{}, so it was left alone.", request.cwd,
                                    status->changed, plural(status->changed)));
    co_return std::optional<Listed>(*entry);
}

asio::awaitable<Removal> both_gone(Registry& registry, const TaskRemoval& request, const Found& found) {
    auto summary = fmt::format("{} and {} were already gone", request.cwd, request.branch);
    if (auto dropped = co_await drop_tracking_ref(found.root, request.branch)) {
        summary += ", ";
        summary += *dropped;
    }
    registry.force_report();
    co_return Removal{std::move(summary), std::nullopt, false, TaskRepository{found.root, found.entries.front()}};
}

// Deletes the local branch: "-d" first; "-D" only when its commits are in the pull request or on a remote.
asio::awaitable<bool> delete_local_branch(const fs::path& root, const std::string& branch, bool contained,
                                          std::vector<std::string>& notes) {
    if (!co_await git(root, folder::words("show-ref", "--verify", "--quiet", local_ref(branch)))) co_return false;
    auto deleted = co_await git(root, folder::words("branch", "-d", "--end-of-options", branch));
    if (!deleted && contained) {
        auto forced = co_await git(root, folder::words("branch", "-D", "--end-of-options", branch));
        if (forced) deleted = std::move(forced);
    }
    if (!deleted) {
        const auto why = deleted.error().chain();
        spdlog::warn("kept branch {}: {}", branch, why);
        notes.push_back(fmt::format("kept branch {} ({})", branch, why));
        co_return false;
    }
    notes.push_back(fmt::format("deleted branch {}", branch));
    if (auto dropped = co_await drop_tracking_ref(root, branch)) notes.push_back(std::move(*dropped));
    co_return true;
}

std::string joined(const std::vector<std::string>& notes, std::string_view separator) {
    std::string out;
    for (const auto& note : notes) {
        if (!out.empty()) out += separator;
        out += note;
    }
    return out;
}

struct Hint {
    std::string words;
    std::string tail;
};

Hint hint_for(bool merged) { return merged ? Hint{"Force remove will end", ""} : Hint{"End", " first"}; }

std::vector<sessions::SessionInfo> sessions_in(const sessions::Sessions& sessions, const fs::path& wanted) {
    std::vector<sessions::SessionInfo> inside;
    for (auto& session : sessions.list())
        if (at_or_below(worktrees::canonical(sessions::expand_home(session.cwd)), wanted)) inside.push_back(std::move(session));
    return inside;
}

std::vector<std::string> labels(const std::vector<sessions::SessionInfo>& sessions) {
    std::vector<std::string> out;
    for (const auto& session : sessions) out.push_back(session_label(session));
    return out;
}

std::vector<sessions::SessionInfo> still_live(const sessions::Sessions& sessions,
                                              const std::vector<sessions::SessionInfo>& killed) {
    std::vector<sessions::SessionInfo> live;
    for (const auto& session : killed)
        if (sessions.is_live(session.id)) live.push_back(session);
    return live;
}

// Ends the sessions and waits until the session table no longer lists them.
asio::awaitable<errors::Status> end_sessions(const sessions::Sessions& sessions,
                                             const std::vector<sessions::SessionInfo>& inside, const std::string& path) {
    for (const auto& session : inside) sessions.kill(session.id);
    const auto deadline = std::chrono::steady_clock::now() + SESSION_END_LIMIT;
    asio::steady_timer poll(co_await asio::this_coro::executor);
    for (;;) {
        const auto remaining = still_live(sessions, inside);
        if (remaining.empty()) co_return errors::Status{};
        if (std::chrono::steady_clock::now() >= deadline)
            co_return Error(fmt::format("Couldn't end {} in {}.", and_list(labels(remaining)), path));
        poll.expires_after(SESSION_END_POLL);
        co_await poll.async_wait(asio::use_awaitable);
    }
}

bool broken_worktree(const fs::path& folder) { return is_folder(folder) && !present(folder / ".git"); }

asio::awaitable<Result<fs::path>> removal_root(const std::string& path, const fs::path& folder, const fs::path& wanted,
                                               bool broken) {
    if (broken)
        if (auto root = co_await layout_root(wanted)) co_return *root;
    auto root = co_await main_root(folder);
    if (!root) co_return Error(fmt::format("{} isn't a worktree ({}).", path, root.error().chain()));
    co_return *root;
}

struct Checked {
    fs::path root;
    Listed entry;
    bool merged = false;
};

errors::Status check_state(const std::string& path, const Worktree& state, bool force, bool broken) {
    if ((force || broken) && !state.merged)
        return Error(fmt::format("{} isn't merged, so it can't be force-removed.", path));
    if (!force && state.changed > 0)
        return Error(fmt::format("{} has {} uncommitted change{}.", path, state.changed, plural(state.changed)));
    if (state.ahead > 0)
        return Error(fmt::format("{} has {} commit{} that {} pushed or merged.", path, state.ahead,
                                    plural(state.ahead), state.ahead == 1 ? "isn't" : "aren't"));
    if (broken && !force)
        return Error(fmt::format(
            "{} was partly deleted by a removal that was cut off. Force remove will finish it.", path));
    return errors::Status{};
}

// The worktree that may go, found in its repository and judged as it stands.
asio::awaitable<Result<Checked>> checked_place(Registry& registry, const std::string& path, const fs::path& folder,
                                               bool force) {
    const fs::path wanted = worktrees::canonical(folder);
    const bool broken = broken_worktree(folder);
    auto root = co_await removal_root(path, folder, wanted, broken);
    if (!root) co_return root.error();
    registry.repos.add(*root);
    auto entries = co_await list(*root);
    if (!entries) co_return entries.error();
    const Listed* entry = find_entry(*entries, wanted);
    if (!entry) co_return Error(fmt::format("{} isn't a worktree of {}.", path, abbreviate(*root)));
    if (entry == &entries->front())
        co_return Error(fmt::format("{} is the repository's main checkout; only extra worktrees can be removed.", path));
    if (auto area = inside_worktree_area(*root, entry->path, path); !area) co_return area.error();
    if (entry->locked)
        co_return Error(fmt::format("{} is locked{}. Unlock it with `git worktree unlock {}` first if it can go.", path,
                                    entry->locked->empty() ? std::string() : fmt::format(" ({})", *entry->locked),
                                    entry->path));
    if (!is_folder(entry->path)) co_return Error(fmt::format("{} is missing.", path));
    std::optional<git::GitState> status;
    if (!broken) {
        status = co_await git::status(entry->path);
        if (!status) co_return Error(fmt::format("Couldn't read the status of {}.", path));
    }
    const auto base = co_await default_branch(*root, entries->front());
    const auto state = co_await inspect_with(status, *root, *entry, base ? std::optional(base->base) : std::nullopt,
                                             false);
    if (auto fine = check_state(path, state, force, broken); !fine) co_return fine.error();
    co_return Checked{*root, *entry, state.merged};
}

// Programs running in the folder: a forced removal stops every one of them, any other is refused naming
// the first few.
asio::awaitable<errors::Status> programs_stay(Registry& registry, const std::string& path, const fs::path& folder,
                                              bool force, const Hint& hint) {
    auto programs = co_await programs_in(registry, worktrees::canonical(folder));
    if (programs.empty()) co_return errors::Status{};
    if (force) {
        co_await stop(std::move(programs), LEFTOVER_GRACE);
        co_return errors::Status{};
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < programs.size() && i < NAMED_PROGRAMS; ++i) names.push_back(programs[i].name);
    if (programs.size() > NAMED_PROGRAMS) names.push_back(fmt::format("{} more", programs.size() - NAMED_PROGRAMS));
    co_return Error(fmt::format("{} has {} still running in it. {} {}{}.", path, and_list(names), hint.words,
                                programs.size() == 1 ? "it" : "them", hint.tail));
}

asio::awaitable<Result<Removal>> remove_locked(Registry& registry, std::string path, const sessions::Sessions& sessions,
                                               bool force) {
    const fs::path folder = sessions::expand_home(path);
    if (!present(folder) && !co_await still_listed(registry, folder))
        co_return Removal{fmt::format("{} was already gone", path), std::nullopt, false, std::nullopt};
    auto place = co_await checked_place(registry, path, folder, force);
    if (!place) co_return place.error();
    const auto hint = hint_for(place->merged);
    const auto inside = sessions_in(sessions, worktrees::canonical(folder));
    if (!inside.empty()) {
        const bool one = inside.size() == 1;
        if (!force)
            co_return Error(fmt::format("{} {} still running in {}. {} {}{}.", and_list(labels(inside)),
                                        one ? "is" : "are", path, hint.words, one ? "it" : "them", hint.tail));
        if (auto ended = co_await end_sessions(sessions, inside, path); !ended) co_return ended.error();
    }
    if (auto stopped = co_await programs_stay(registry, path, folder, force, hint); !stopped) co_return stopped.error();
    auto taken = co_await take_away(registry, REMOVAL_LIMIT, place->root, place->entry.path, path, force);
    if (!taken) co_return taken.error();
    Removal removal{fmt::format("Removed {}", path), std::move(*taken), false, std::nullopt};
    if (place->merged && place->entry.branch) {
        const auto& branch = *place->entry.branch;
        auto deleted = co_await git(place->root, folder::words("branch", "-d", "--end-of-options", branch));
        if (deleted) {
            removal.summary += fmt::format(" and branch {}", branch);
            removal.branch_deleted = true;
        } else {
            spdlog::warn("kept branch {}: {}", branch, deleted.error().chain());
        }
    }
    registry.force_report();
    co_return removal;
}

}  // namespace

bool at_or_below(const fs::path& inner, const fs::path& outer) {
    auto in = inner.begin();
    for (auto out = outer.begin(); out != outer.end(); ++out, ++in) {
        if (out->empty() && std::next(out) == outer.end()) return true;
        if (in == inner.end() || *in != *out) return false;
    }
    return true;
}

asio::awaitable<Result<Removal>> remove_task(Registry& registry, TaskRemoval request) {
    if (auto named = co_await check_task_branch(request.branch); !named) co_return named.error();
    for (const auto& head : request.heads)
        if (!is_commit_id(head)) co_return Error(fmt::format("`{}` isn't a commit id.", head));
    const fs::path folder = sessions::expand_home(request.cwd);
    const fs::path wanted = worktrees::canonical(folder);
    auto found = co_await task_repository(request, folder);
    if (!found) co_return found.error();
    auto worktree = co_await task_worktree(request, *found, folder, wanted);
    if (!worktree) co_return worktree.error();

    std::string sha;
    if (*worktree) {
        sha = (*worktree)->head;
    } else {
        auto tip = co_await git(found->root, folder::words("rev-parse", "--verify", "--quiet", local_ref(request.branch)));
        if (!tip) co_return co_await both_gone(registry, request, *found);
        sha = std::string(text::trim(*tip));
    }
    const bool contained = co_await contained_in_heads(found->root, sha, request.heads);
    // Whether "-D" may delete the branch when "-d" refuses: its commits are somewhere else to be had.
    bool kept_elsewhere = contained;
    if (!contained) {
        // A merged pull request's branch may also go when every commit of it is on a remote or in the default
        // branch; a task cancelled before it pushed, or whose pushes all reached a remote, when every commit is
        // on a remote. Anything else holds work that exists nowhere else.
        std::optional<std::string> base;
        if (request.merged)
            if (auto named = co_await default_branch(found->root, found->entries.front())) base = named->base;
        const auto count = co_await unpushed(found->root, sha, std::move(base));
        if (!count || *count > 0) co_return unaccounted(request, worktree->has_value(), sha, count.has_value());
        kept_elsewhere = !request.merged;
    }

    Removal removal;
    std::vector<std::string> notes;
    if (*worktree) {
        if (auto stopped = stopped_line(co_await stop_leftovers(registry, worktrees::canonical((*worktree)->path))))
            notes.push_back(std::move(*stopped));
        // The worktree was found listed, inside the repository's worktree area: the runner may take it away.
        registry.repos.add(found->root);
        auto taken = co_await take_away(registry, REMOVAL_LIMIT, found->root, (*worktree)->path, request.cwd, false);
        if (!taken) co_return taken.error();
        removal.background = std::move(*taken);
        notes.push_back(fmt::format("Removed {}", request.cwd));
    }
    removal.branch_deleted = co_await delete_local_branch(found->root, request.branch, kept_elsewhere, notes);
    if (notes.empty()) notes.push_back(fmt::format("{} was already gone", request.cwd));
    registry.force_report();
    removal.summary = joined(notes, ", ");
    removal.repository = TaskRepository{found->root, found->entries.front()};
    co_return removal;
}

asio::awaitable<std::optional<std::string>> drop_tracking_ref(fs::path root, std::string branch) {
    const auto ref = tracking_ref(branch);
    if (!co_await git(root, folder::words("show-ref", "--verify", "--quiet", ref))) co_return std::nullopt;
    auto dropped = co_await git(root, folder::words("update-ref", "-d", ref));
    if (!dropped) {
        spdlog::warn("kept origin/{}: {}", branch, dropped.error().chain());
        co_return std::nullopt;
    }
    co_return fmt::format("dropped origin/{}", branch);
}

asio::awaitable<Result<Removal>> remove_checked(Registry& registry, std::string path, const sessions::Sessions& sessions,
                                               bool force) {
    const auto turn = co_await registry.removing.lock({});
    co_return co_await remove_locked(registry, std::move(path), sessions, force);
}

asio::awaitable<bool> still_listed(const Registry& registry, fs::path folder) {
    const auto target = canonical_missing(folder);
    for (const auto& root : registry.repos.roots()) {
        auto entries = co_await list(root);
        if (!entries) continue;
        for (const auto& entry : *entries)
            if (canonical_missing(entry.path) == target) co_return true;
    }
    co_return false;
}

asio::awaitable<std::optional<fs::path>> layout_root(fs::path folder) {
    for (auto at = folder; at.has_parent_path() && at.parent_path() != at; at = at.parent_path()) {
        const auto parent = at.parent_path();
        if (at == folder || parent.filename() != ".worktrees") continue;
        auto main = co_await main_root(parent.parent_path() / at.filename());
        if (!main) co_return std::nullopt;
        auto entries = co_await list(*main);
        if (!entries || !find_entry(*entries, folder)) co_return std::nullopt;
        co_return *main;
    }
    co_return std::nullopt;
}

asio::awaitable<void> run_remove(Needs shared, const protocol::inbound::WorktreeRemove& request) {
    auto removed = co_await remove_checked(*shared.worktrees, request.path, shared.sessions, request.force);
    if (removed) {
        spdlog::info("{}", removed->summary);
        if (request.session) shared.outbox->emit(protocol::outbound::WorktreeRemoved{request.path, *request.session});
        co_return;
    }
    spdlog::warn("could not remove worktree {}: {}", request.path, removed.error().chain());
    shared.outbox->emit(protocol::outbound::WorktreeError{request.path, removed.error().chain(), request.session});
}

}  // namespace worktrees
