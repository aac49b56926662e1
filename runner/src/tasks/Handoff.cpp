#include "tasks/Handoff.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "sessions/Sessions.h"
#include "tasks/Commit.h"
#include "tasks/Git.h"
#include "tasks/Places.h"
#include "tasks/Refs.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tasks {

namespace {

boost::asio::awaitable<std::optional<std::string>> checked_out_branch(const std::string& repo_dir) {
    auto branch = co_await git(sessions::expand_home(repo_dir), folder::words("symbolic-ref", "--quiet", "--short", "HEAD"));
    if (!branch) co_return std::nullopt;
    co_return std::string(text::trim(*branch));
}

boost::asio::awaitable<errors::Status> commit_work_in_progress(const std::filesystem::path& worktree,
                                                               const std::string& title) {
    auto changes = co_await has_changes(worktree);
    if (!changes) co_return changes.error();
    if (!*changes) co_return errors::Status{};
    if (auto staged = co_await stage_all(worktree); !staged) co_return staged;
    std::string message = "WIP: ";
    message += title;
    auto committed = co_await git(worktree, folder::words("commit", "--quiet", "--no-verify", "-m", message));
    if (!committed) co_return errors::Error(fmt::format("Couldn't commit: {}", committed.error().message()));
    co_return errors::Status{};
}

// The folder checked, the work committed: HEAD's id.
boost::asio::awaitable<errors::Result<std::string>> commit_for_handoff(const std::filesystem::path& worktree,
                                                                       const Handoff& request) {
    if (auto own = co_await check_task_worktree(worktree, request.cwd, request.branch); !own) co_return own.error();
    if (auto committed = co_await commit_work_in_progress(worktree, request.title); !committed)
        co_return committed.error();
    auto head = co_await git(worktree, folder::words("rev-parse", "HEAD"));
    if (!head) co_return head.error();
    co_return std::string(text::trim(*head));
}

// Something beyond the base (when one is known), then the push, which checks every commit it adds for
// secrets' values whether the base is known or not.
boost::asio::awaitable<errors::Result<Pushed>> carry(Emit emit, Tokens& tokens, const std::filesystem::path& worktree,
                                                     const Handoff& request) {
    auto base = request.base ? request.base : co_await checked_out_branch(request.repoDir);
    if (base) {
        const auto ahead = co_await ahead_of(worktree, *base);
        if (ahead && *ahead == 0)
            co_return errors::Error(fmt::format("it had no commits beyond {}, so there was nothing to carry", *base));
    }
    co_return co_await push("handoff", std::move(emit), tokens, request.taskId, worktree, request.branch,
                            request.fallback);
}

}  // namespace

boost::asio::awaitable<errors::Result<HandedOff>> handoff(Emit emit, Tokens& tokens, const Handoff& request) {
    auto worktree = task_dir(request.cwd, request.branch, request.base);
    if (!worktree) co_return worktree.error();
    auto commit = co_await commit_for_handoff(*worktree, request);
    if (!commit) co_return commit.error();
    auto pushed = co_await carry(std::move(emit), tokens, *worktree, request);
    if (!pushed) co_return pushed.error();
    co_return HandedOff{std::move(*commit), std::move(pushed->pushed)};
}

boost::asio::awaitable<void> run_handoff(Needs shared, const Handoff& request) {
    const auto turn = co_await shared.worktree_jobs->take(sessions::expand_home(request.cwd));
    auto outbox = shared.outbox;
    const Emit emit = [outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    auto done = co_await handoff(emit, *shared.tokens, request);
    if (done) {
        outbox->emit(protocol::outbound::TaskHandedOff{request.taskId, true, std::move(done->pushed),
                                                       std::move(done->commit), std::nullopt});
        co_return;
    }
    const auto why = done.error().chain();
    spdlog::warn("task {}: hand-off failed: {}", request.taskId, why);
    outbox->emit(protocol::outbound::TaskHandedOff{request.taskId, false, std::nullopt, std::nullopt, why});
}

}  // namespace tasks
