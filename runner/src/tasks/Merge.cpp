#include "tasks/Merge.h"

#include "base/SecretValues.h"
#include "base/Text.h"
#include "folder/Git.h"
#include "sessions/Sessions.h"
#include "tasks/Commit.h"
#include "tasks/Fetch.h"
#include "tasks/Git.h"
#include "tasks/Places.h"
#include "tasks/Refs.h"
#include "worktrees/Names.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tasks {

namespace {

namespace asio = boost::asio;
using errors::Error;
using errors::Result;

// merge-tree names every conflicting path on a line of its own; far more than any real conflict needs.
constexpr std::size_t MERGE_TREE_CAP = 8 * 1'048'576;
constexpr std::string_view TASK_PREFIX = "agent/";

std::string origin_of(const std::string& base) {
    std::string out = "origin/";
    out += base;
    return out;
}

std::string head_ref(const std::string& branch) {
    std::string out = "refs/heads/";
    out += branch;
    return out;
}

// An error as the factory reads it: its whole chain, with no address's credentials.
std::string told(const Error& error) { return redact_addresses(error.chain()); }

std::string first_word(std::string_view text) {
    text = text::trim(text);
    const auto end = text.find_first_of(" \t\r\n");
    return std::string(text.substr(0, end));
}

std::string without_fatal(std::string_view text) {
    text = text::trim(text);
    while (text.starts_with("fatal: ")) text.remove_prefix(7);
    return secrets::scrub(text);
}

// The branch is the task's own, and git could not read it as anything but a branch.
errors::Status check_task_branch(const std::string& branch) {
    if (!branch.starts_with(TASK_PREFIX)) return Error(fmt::format("{} isn't a task branch.", branch));
    return worktrees::valid_name(std::string_view(branch).substr(TASK_PREFIX.size()));
}

asio::awaitable<Result<std::vector<std::string>>> conflicts_by_merge_tree(std::filesystem::path dir,
                                                                          std::string base) {
    auto args = folder::words("merge-tree", "--write-tree", "--name-only", "--no-messages", "--end-of-options",
                              origin_of(base), "HEAD");
    auto run = co_await folder::git_run(std::move(dir), std::move(args), MERGE_TREE_CAP, MERGE_TREE_LIMIT);
    if (!run) co_return run.error();
    if (run->timed_out) co_return Error("git merge-tree timed out");
    if (run->status == 0) co_return std::vector<std::string>{};
    if (run->status == 1 && !run->truncated) co_return conflicted_paths(text::valid_utf8(run->stdout));
    co_return Error(fmt::format("git merge-tree failed: {}", without_fatal(run->stderr)));
}

asio::awaitable<BranchDeletion> deletion_outcome(const std::filesystem::path& dir, const Merge& request,
                                                 const PushRoute& route) {
    auto local = co_await git(dir, folder::words("rev-parse", "--verify", head_ref(request.branch)));
    if (!local) co_return BranchDeletion{BranchDeletion::Failed, told(local.error())};
    const std::string sha(text::trim(*local));
    auto remote = co_await git(dir, route.command(folder::words("ls-remote", route.address, head_ref(request.branch))),
                               route.access);
    if (!remote) co_return BranchDeletion{BranchDeletion::Failed, told(remote.error())};
    const auto remote_sha = first_word(*remote);
    if (remote_sha.empty()) co_return BranchDeletion{BranchDeletion::Gone, {}};
    if (remote_sha != sha) co_return BranchDeletion{BranchDeletion::Moved, {}};
    std::string lease = "--force-with-lease=";
    lease += head_ref(request.branch);
    lease += ':';
    lease += sha;
    auto pushed = co_await git(
        dir, route.command(folder::words("push", "--quiet", std::move(lease), route.address, "--delete", request.branch)),
        route.access);
    if (pushed) co_return BranchDeletion{BranchDeletion::Deleted, {}};
    auto why = told(pushed.error());
    if (why.find("stale info") != std::string::npos) co_return BranchDeletion{BranchDeletion::Moved, {}};
    co_return BranchDeletion{BranchDeletion::Failed, std::move(why)};
}

void log_deletion(const Merge& request, const BranchDeletion& deletion) {
    switch (deletion.outcome) {
    case BranchDeletion::Deleted:
        spdlog::info("task {}: deleted branch {} on origin", request.taskId, request.branch);
        break;
    case BranchDeletion::Gone:
        spdlog::info("task {}: branch {} was already gone on origin", request.taskId, request.branch);
        break;
    case BranchDeletion::Moved:
        spdlog::warn("task {}: kept branch {} on origin: it moved after the merge", request.taskId, request.branch);
        break;
    case BranchDeletion::Failed:
        spdlog::warn("task {}: couldn't delete branch {} on origin: {}", request.taskId, request.branch,
                     deletion.reason);
        break;
    }
}

std::vector<std::string> checkout_branch(const std::string& branch) {
    // "--" after the branch: git reads it as nothing but a branch, never as a path.
    return {"checkout", "--quiet", branch, "--"};
}

asio::awaitable<void> switch_back(const std::filesystem::path& dir, const Merge& request) {
    auto back = co_await git(dir, checkout_branch(request.branch));
    if (back) co_return;
    spdlog::warn("task {}: couldn't switch {} back to {} after the merge ({}); resetting and trying again",
                 request.taskId, request.cwd, request.branch, back.error().chain());
    (void)co_await git(dir, folder::words("reset", "--quiet", "--merge"));
    auto again = co_await git(dir, checkout_branch(request.branch));
    if (!again)
        spdlog::warn("task {}: {} is left detached, not on {}: {}", request.taskId, request.cwd, request.branch,
                     again.error().chain());
}

// A merge takes the worktree off its branch until it ends. One cut short (the runner killed in it) left the
// worktree detached at the base or at the merge of the branch into it, which goes back on the branch, so
// that the merge sent again carries on. Any other detached HEAD may hold someone's work: it is left alone.
asio::awaitable<void> back_from_a_cut_merge(const std::filesystem::path& dir, const Merge& request) {
    if (co_await git(dir, folder::words("symbolic-ref", "--quiet", "HEAD"))) co_return;
    const bool at_base =
        static_cast<bool>(co_await git(dir, folder::words("merge-base", "--is-ancestor", "HEAD", origin_of(request.base))));
    auto merged = co_await git(dir, folder::words("rev-parse", "--verify", "--quiet", "HEAD^2"));
    auto tip = co_await git(dir, folder::words("rev-parse", "--verify", head_ref(request.branch)));
    if (!at_base && !(merged && tip && text::trim(*merged) == text::trim(*tip))) co_return;
    spdlog::warn("task {}: a merge cut short left {} off {}; it goes back on it", request.taskId, request.cwd,
                 request.branch);
    (void)co_await git(dir, folder::words("merge", "--abort"));
    co_await switch_back(dir, request);
}

// The names are checked before git sees them, and the folder before the merge moves it off its branch. The
// merge waits for the other jobs on the worktree (finish, hand-off, clean-up) and holds it to the end.
asio::awaitable<Result<Merged>> checked_merge(const Needs& shared, const Merge& request) {
    if (auto named = check_task_branch(request.branch); !named) co_return named.error();
    if (auto based = co_await check_branch_name(request.base); !based) co_return based.error();
    const auto dir = sessions::expand_home(request.cwd);
    const auto turn = co_await shared.worktree_jobs->take(dir);
    if (auto linked = co_await check_linked_worktree(dir, request.cwd); !linked) co_return linked.error();
    co_await back_from_a_cut_merge(dir, request);
    if (auto place = co_await check_task_worktree(dir, request.cwd, request.branch); !place) co_return place.error();
    auto outbox = shared.outbox;
    const Emit emit = [outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    co_return co_await merge_and_switch_back(dir, request, emit, *shared.tokens);
}

// The base as the route's remote has it now, into origin's copy of it.
asio::awaitable<errors::Status> fetch_newest_base(const std::filesystem::path& dir, const std::string& base,
                                                  const PushRoute& route) {
    std::string refspec = "+";
    refspec += head_ref(base);
    refspec += ":refs/remotes/";
    refspec += origin_of(base);
    auto fetched = co_await git(
        dir, route.command(folder::words("fetch", "--quiet", "--no-tags", route.address, std::move(refspec))),
        route.access);
    if (!fetched) co_return fetched.error();
    co_return errors::Status{};
}

// The merge commit in HEAD, free of secrets' values, pushed as the base.
asio::awaitable<errors::Status> push_base(const std::filesystem::path& dir, const std::string& base,
                                          const PushRoute& route) {
    if (auto clean = co_await no_known_secrets(dir); !clean) co_return clean;
    std::string target = "HEAD:";
    target += head_ref(base);
    auto pushed = co_await git(dir, route.command(folder::words("push", "--quiet", route.address, std::move(target))),
                               route.access);
    if (!pushed) co_return errors::Error(route.refusal(base, pushed.error().message()));
    co_return errors::Status{};
}

}  // namespace

std::string BranchDeletion::note() const {
    switch (outcome) {
    case Deleted: return "deleted";
    case Gone: return "gone";
    case Moved: return "moved";
    case Failed: break;
    }
    std::string out = "failed: ";
    out += reason;
    return out;
}

std::vector<std::string> conflicted_paths(std::string_view merge_tree_output) {
    std::vector<std::string> paths;
    const auto lines = text::lines(merge_tree_output);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto path = text::trim(lines[i]);
        if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
        paths.emplace_back(path);
    }
    return paths;
}

asio::awaitable<Result<std::vector<std::string>>> merge_check(std::filesystem::path dir, std::string base,
                                                              std::string task_id, Emit emit, Tokens& tokens) {
    if (base.starts_with('-') || !worktrees::valid_name(base)) co_return Error(fmt::format("{} isn't a branch name.", base));
    const FetchRequest fetch{std::move(task_id), std::move(emit), tokens, base, std::nullopt, fetch_template()};
    if (auto fetched = co_await refresh_base(dir, fetch); !fetched) co_return fetched.error();
    co_return co_await conflicts_by_merge_tree(std::move(dir), std::move(base));
}

Wire::CheckRun merge_conflicts(const std::string& base, const std::vector<std::string>& conflicts) {
    std::string listed;
    for (const auto& path : conflicts) {
        if (!listed.empty()) listed += '\n';
        listed += "  ";
        listed += path;
    }
    Wire::CheckRun check;
    check.command = "git merge-tree origin/<base> (does it merge?)";
    check.code = 1;
    check.output = fmt::format(
        "Conflicts with origin/{} in:\n{}\n\nFetch origin/{}, merge it into the branch, resolve every conflict, keep the "
        "tests passing, then call finish again.",
        base, listed, base);
    return check;
}

asio::awaitable<Result<Merged>> merge(std::filesystem::path dir, Merge request, Emit emit, Tokens& tokens) {
    auto status = co_await git(dir, folder::words("status", "--porcelain"));
    if (!status) co_return status.error();
    if (!text::trim(*status).empty()) co_return Error("The worktree has uncommitted changes.");
    auto route = co_await push_route(std::string("merge"), std::move(emit), tokens, request.taskId, dir, request.fallback);
    if (!route) co_return route.error();
    if (auto fetched = co_await fetch_newest_base(dir, request.base, *route); !fetched) co_return fetched.error();
    auto detached = co_await git(dir, folder::words("checkout", "--quiet", "--detach", origin_of(request.base)));
    if (!detached) co_return detached.error();
    auto merged = co_await git(dir, folder::words("merge", "--no-ff", "--quiet", "-m", request.title,
                                                             "--end-of-options", request.branch));
    if (!merged)
        co_return Error(fmt::format("It doesn't merge cleanly into {}: {}", request.base, merged.error().chain()));
    // The commit is read before the base moves: an answer that names a commit names the one pushed.
    auto head = co_await git(dir, folder::words("rev-parse", "--verify", "HEAD"));
    if (!head) co_return head.error();
    if (auto pushed = co_await push_base(dir, request.base, *route); !pushed) co_return pushed.error();
    auto deletion = co_await delete_merged_branch(dir, std::move(request), *route);
    co_return Merged{std::string(text::trim(*head)), std::move(deletion)};
}

asio::awaitable<Result<Merged>> merge_and_switch_back(std::filesystem::path dir, Merge request, Emit emit,
                                                     Tokens& tokens) {
    auto merged = co_await merge(dir, request, std::move(emit), tokens);
    if (!merged) (void)co_await git(dir, folder::words("merge", "--abort"));
    co_await switch_back(dir, request);
    co_return merged;
}

asio::awaitable<BranchDeletion> delete_merged_branch(std::filesystem::path dir, Merge request, const PushRoute& route) {
    auto deletion = co_await deletion_outcome(dir, request, route);
    log_deletion(request, deletion);
    co_return deletion;
}

asio::awaitable<void> run_merge_check(Needs shared, const MergeCheck& request) {
    auto outbox = shared.outbox;
    const Emit emit = [outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    auto conflicts = co_await merge_check(sessions::expand_home(request.cwd), request.base, request.taskId, emit,
                                          *shared.tokens);
    wire::message::TaskMergeCheck answer;
    answer.taskId = request.taskId;
    if (conflicts) {
        answer.ok = true;
        answer.clean = conflicts->empty();
        answer.conflicts = std::move(*conflicts);
    } else {
        spdlog::warn("task {}: couldn't check the merge into {}: {}", request.taskId, request.base,
                     conflicts.error().chain());
        answer.message = told(conflicts.error());
    }
    shared.outbox->emit(wire::RunnerMessage(std::move(answer)));
}

asio::awaitable<void> run_merge(Needs shared, const Merge& request) {
    auto merged = co_await checked_merge(shared, request);
    protocol::outbound::TaskMerged answer;
    answer.taskId = request.taskId;
    if (merged) {
        spdlog::info("task {}: merged into {} as {}", request.taskId, request.base, merged->commit);
        answer.ok = true;
        answer.commit = merged->commit;
        answer.branch = merged->branch.note();
    } else {
        spdlog::warn("task {}: couldn't merge into {}: {}", request.taskId, request.base, merged.error().chain());
        answer.message = told(merged.error());
    }
    shared.outbox->emit(std::move(answer));
}

}  // namespace tasks
