#include "tasks/Finish.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "proof/Check.h"
#include "remotes/Github.h"
#include "secrets/Request.h"
#include "sessions/Sessions.h"
#include "tasks/Commit.h"
#include "tasks/Git.h"
#include "tasks/Merge.h"
#include "tasks/Places.h"
#include "tasks/Push.h"
#include "tasks/Refs.h"
#include "worktree_scripts/Checks.h"
#include "worktrees/Git.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tasks {

namespace {

bool passed(const Wire::CheckRun& run) { return !run.timedOut && run.code && *run.code == 0; }

std::string ending_of(const Wire::CheckRun& run) {
    if (run.timedOut) return "timed out";
    if (run.code) return fmt::format("exited {}", *run.code);
    return "was killed";
}

boost::asio::awaitable<std::optional<std::string>> repository_name(const std::filesystem::path& worktree) {
    auto origin = co_await git(worktree, folder::words("config", "--get", "remote.origin.url"));
    if (!origin) co_return std::nullopt;
    auto github = parse_github(text::trim(*origin));
    if (!github) co_return std::nullopt;
    auto name = std::move(github->first);
    name += '/';
    name += github->second;
    co_return name;
}

boost::asio::awaitable<worktree_scripts::Secrets> repository_secrets(Factory factory, const std::string& task_id,
                                                                     const std::optional<std::string>& name) {
    if (!name) co_return worktree_scripts::Secrets{};
    auto answer = co_await factory.secrets.request(std::move(factory.emit), task_id, *name);
    if (auto* values = std::get_if<secrets::Values>(&answer))
        co_return worktree_scripts::Secrets(values->begin(), values->end());
    const auto why = std::holds_alternative<secrets::Refused>(answer) ? std::get<secrets::Refused>(answer).message
                                                                       : std::get<errors::Error>(answer).chain();
    spdlog::warn("task {}: its checks run without {}'s secrets: {}", task_id, *name, why);
    co_return worktree_scripts::Secrets{};
}



boost::asio::awaitable<errors::Result<std::string>> base_of(const Finish& request) {
    if (request.base) co_return *request.base;
    auto branch =
        co_await git(sessions::expand_home(request.repoDir), folder::words("symbolic-ref", "--quiet", "--short", "HEAD"));
    if (!branch)
        co_return errors::Error(fmt::format("{} has no branch checked out, so there's nothing to open a pull request "
                                            "against. Give the task a base branch.",
                                            request.repoDir));
    co_return std::string(text::trim(*branch));
}

Ending stopped(Checked checked, std::optional<std::string> message) {
    return Stopped{std::move(checked), std::move(message)};
}

// Commits what is uncommitted: whether a hook refused it (its run is then the last of the runs).
boost::asio::awaitable<errors::Result<bool>> commit_changes(const Finish& request, const std::filesystem::path& worktree,
                                                            Checked& checked) {
    auto changes = co_await has_changes(worktree);
    if (!changes) co_return changes.error();
    if (!*changes) co_return false;
    if (auto staged = co_await stage_all(worktree); !staged) co_return staged.error();
    auto outcome = co_await commit_with_hooks(worktree, request.title);
    if (auto* failed = std::get_if<errors::Error>(&outcome)) co_return std::move(*failed);
    if (auto* hook = std::get_if<Wire::CheckRun>(&outcome)) {
        checked.runs.push_back(std::move(*hook));
        co_return true;
    }
    co_return false;
}

// The message when the branch no longer merges into its base (the conflict run is then the last of the runs).
boost::asio::awaitable<std::optional<std::string>> conflicts_stop(const Factory& factory, const Finish& request,
                                                                  const std::filesystem::path& worktree,
                                                                  const std::string& base, Checked& checked) {
    auto merges = co_await merge_check(worktree, base, request.taskId, factory.emit, factory.tokens);
    if (!merges) {
        spdlog::warn("task {}: couldn't check that it merges into {}, so pushing anyway: {}", request.taskId, base,
                     merges.error().chain());
        co_return std::nullopt;
    }
    if (merges->empty()) co_return std::nullopt;
    checked.runs.push_back(merge_conflicts(base, *merges));
    co_return fmt::format("The branch doesn't merge into {} (conflicts in {}), so nothing was pushed.", base,
                          text::join(*merges, ", "));
}

struct Landing {
    std::string head;
    std::string base;
};

boost::asio::awaitable<errors::Result<Landing>> head_and_base(const Finish& request, const std::filesystem::path& worktree) {
    auto head = co_await git(worktree, folder::words("rev-parse", "HEAD"));
    if (!head) co_return head.error();
    auto base = co_await base_of(request);
    if (!base) co_return base.error();
    co_return Landing{std::string(text::trim(*head)), std::move(*base)};
}

// The branch holds commits of its own (or they cannot be counted); the push checks them for secrets' values.
boost::asio::awaitable<errors::Status> worth_pushing(const std::filesystem::path& worktree, const std::string& base) {
    const auto ahead = co_await ahead_of(worktree, base);
    if (ahead && *ahead == 0)
        co_return errors::Error(fmt::format(
            "The agent didn't change anything (no commits beyond {}), so there's nothing to push.", base));
    co_return errors::Status{};
}


// The one answer to a finish: its reply, or the failure reply for its error.
void answer(connection::Sender& outbox, const Finish& request, errors::Result<Ending> outcome) {
    if (outcome) {
        outbox.emit(reply_of(request, std::move(*outcome)));
        return;
    }
    const auto why = outcome.error().chain();
    spdlog::warn("task {}: {}", request.taskId, why);
    protocol::outbound::TaskFinished reply;
    reply.taskId = request.taskId;
    reply.branch = request.branch;
    reply.base = request.base;
    reply.message = why;
    outbox.emit(std::move(reply));
}

boost::asio::awaitable<errors::Result<Ending>> deliver(Factory factory, const Finish& request,
                                                                   const std::filesystem::path& worktree, Checked checked) {
    auto landing = co_await head_and_base(request, worktree);
    if (!landing) co_return landing.error();
    if (auto conflict = co_await conflicts_stop(factory, request, worktree, landing->base, checked))
        co_return stopped(std::move(checked), std::move(conflict));
    if (auto worth = co_await worth_pushing(worktree, landing->base); !worth) co_return worth.error();
    auto pushed = co_await push(std::nullopt, std::move(factory.emit), factory.tokens, request.taskId, worktree,
                                request.branch, request.fallback);
    if (!pushed) co_return pushed.error();
    co_return Delivered{std::move(*pushed), std::move(landing->base), std::move(landing->head), std::move(checked)};
}

// After the checks: the work committed, checked against its base and pushed, unless a failed check, a
// refusing hook or a conflict stops it first.
boost::asio::awaitable<errors::Result<Ending>> commit_and_deliver(Factory factory, const Finish& request,
                                                                  Prepared prepared) {
    auto& [worktree, checked] = prepared;
    if (!checked.runs.empty() && !passed(checked.runs.back())) co_return stopped(std::move(checked), std::nullopt);
    auto refused = co_await commit_changes(request, worktree, checked);
    if (!refused) co_return refused.error();
    if (*refused) co_return stopped(std::move(checked), std::nullopt);
    co_return co_await deliver(std::move(factory), request, worktree, std::move(checked));
}

}  // namespace

boost::asio::awaitable<errors::Result<Prepared>> checked_worktree(Factory factory, const Finish& request,
                                                                  std::vector<std::string> machine_tags) {
    auto worktree = task_dir(request.cwd, request.branch, request.base);
    if (!worktree) co_return worktree.error();
    if (auto own = co_await check_task_worktree(*worktree, request.cwd, request.branch); !own) co_return own.error();
    auto checked = co_await run_checks(std::move(factory), request, *worktree, std::move(machine_tags));
    co_return Prepared{std::move(*worktree), std::move(checked)};
}

boost::asio::awaitable<Checked> run_checks(Factory factory, const Finish& request, std::filesystem::path worktree,
                                           std::vector<std::string> machine_tags) {
    const auto& text = request.checkLines ? request.checkLines : request.checks;
    if (!text || worktree_scripts::check_commands(*text).empty()) co_return Checked{};
    auto root = co_await worktrees::main_root(worktree);
    const auto name = co_await repository_name(worktree);
    worktree_scripts::ForTask task;
    task.task_id = request.taskId;
    task.root = root ? *root : sessions::expand_home(request.repoDir);
    task.worktree = worktree;
    task.branch = request.branch;
    task.secrets = co_await repository_secrets(factory, request.taskId, name);
    task.repo = name;
    task.base = request.base;
    task.progress = factory.emit;
    task.path = co_await proof::login_path();
    Wire::WorktreeScripts scripts;
    scripts.checks = text;
    auto [runs, not_run] = co_await worktree_scripts::checks(task, scripts, machine_tags);
    co_return Checked{std::move(runs), std::move(not_run)};
}


protocol::outbound::TaskFinished checks_failed(const Finish& request, std::vector<Wire::CheckRun> runs) {
    const auto& last = runs.back();
    const auto ending = ending_of(last);
    spdlog::info("task {}: check `{}` {}; nothing pushed", request.taskId, last.command, ending);
    protocol::outbound::TaskFinished reply;
    reply.taskId = request.taskId;
    reply.branch = request.branch;
    reply.base = request.base;
    reply.message = fmt::format("The check `{}` {}, so nothing was committed or pushed.", last.command, ending);
    reply.checks = std::move(runs);
    return reply;
}

protocol::outbound::TaskFinished with_not_run(protocol::outbound::TaskFinished reply, std::vector<Wire::NotRunCheck> not_run) {
    if (not_run.empty()) reply.notRun.reset();
    else reply.notRun = std::move(not_run);
    return reply;
}

protocol::outbound::TaskFinished finished(const Finish& request, Pushed pushed, std::string base, std::string commit) {
    protocol::outbound::TaskFinished reply;
    reply.taskId = request.taskId;
    reply.ok = true;
    reply.pushed = std::move(pushed.pushed);
    reply.owner = std::move(pushed.owner);
    reply.repo = std::move(pushed.repo);
    reply.reason = std::move(pushed.reason);
    reply.branch = request.branch;
    reply.base = std::move(base);
    reply.commit = std::move(commit);
    return reply;
}

boost::asio::awaitable<errors::Result<Ending>> finish(Factory factory, const Finish& request,
                                                      std::vector<std::string> machine_tags) {
    auto prepared = co_await checked_worktree(factory, request, std::move(machine_tags));
    if (!prepared) co_return prepared.error();
    co_return co_await commit_and_deliver(std::move(factory), request, std::move(*prepared));
}

protocol::outbound::TaskFinished reply_of(const Finish& request, Ending ending) {
    if (auto* halted = std::get_if<Stopped>(&ending)) {
        auto reply = checks_failed(request, std::move(halted->checked.runs));
        if (halted->message) reply.message = std::move(halted->message);
        return with_not_run(std::move(reply), std::move(halted->checked.not_run));
    }
    auto& delivered = std::get<Delivered>(ending);
    auto reply = finished(request, std::move(delivered.pushed), std::move(delivered.base), std::move(delivered.commit));
    if (!delivered.checked.runs.empty()) reply.checks = std::move(delivered.checked.runs);
    return with_not_run(std::move(reply), std::move(delivered.checked.not_run));
}

boost::asio::awaitable<void> run(Needs shared, const Finish& request) {
    const auto turn = co_await shared.worktree_jobs->take(sessions::expand_home(request.cwd));
    auto outbox = shared.outbox;
    const Factory factory{[outbox](protocol::Outbound message) { outbox->emit(std::move(message)); }, *shared.tokens,
                          *shared.secrets};
    auto finished = co_await finish(factory, request, shared.capabilities->get());
    answer(*outbox, request, std::move(finished));
}

}  // namespace tasks
