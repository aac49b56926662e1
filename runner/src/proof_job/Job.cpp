#include "proof_job/Job.h"

#include "base/Text.h"
#include "proof/Check.h"
#include "proof_job/Names.h"
#include "tasks/Git.h"
#include "worktree_scripts/Checks.h"
#include "zezuzoz/Prepare.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace proof_job {

namespace {

// An argument list (coroutines take it by value: no braced lists of literals in them).
template <class... Word>
std::vector<std::string> args(Word... word) {
    return {std::string(word)...};
}

Answer answer_to(const ProveChecks& request) {
    Answer answer;
    answer.taskId = request.taskId;
    answer.jobId = request.jobId;
    answer.head = request.head;
    return answer;
}

Answer failed(const ProveChecks& request, std::string message) {
    auto answer = answer_to(request);
    answer.message = std::move(message);
    return answer;
}

// Step one: the checkout, with the job's commit in it.
asio::awaitable<errors::Result<fs::path>> checkout_with_commit(const ProveChecks& request, const Checkout& checkout) {
    if (auto refused = refusal(request)) co_return errors::Error(std::move(*refused));
    auto root = co_await checkout(request);
    if (!root) co_return root.error();
    std::string commit = request.head;
    commit += "^{commit}";
    if (!co_await tasks::git(*root, args("cat-file", "-e", commit)))
        co_return errors::Error(fmt::format("{} isn't on {} as fetched; it was pushed over or never arrived.",
                                            short_id(request.head), request.branch));
    co_return *root;
}

// The repository's secrets as (name, value) pairs in the order of their names; none when they cannot be had.
asio::awaitable<proof::Variables> secrets_for(const ProveChecks& request, const std::optional<std::string>& name,
                                              const JobSetup& setup) {
    if (!name) co_return proof::Variables{};
    const auto answer = co_await setup.secrets->request(setup.send, request.taskId, *name, setup.secrets_limit);
    if (const auto* values = std::get_if<secrets::Values>(&answer))
        co_return proof::Variables(values->begin(), values->end());
    const std::string why = std::holds_alternative<secrets::Refused>(answer) ? std::get<secrets::Refused>(answer).message
                                                                             : std::get<errors::Error>(answer).chain();
    spdlog::warn("task {}: its handed-off checks run without {}'s secrets: {}", request.taskId, *name, why);
    co_return proof::Variables{};
}

// The request's checks run as a task's own checks run, in the job's worktree: the same variables, time
// limit and output; lines this machine lacks a capability for are not run.
asio::awaitable<worktree_scripts::CheckOutcome> run_checks(const ProveChecks& request, const fs::path& root,
                                                           const fs::path& worktree, const JobSetup& setup) {
    worktree_scripts::ForTask task;
    task.task_id = request.taskId;
    task.root = root;
    task.worktree = worktree;
    task.branch = request.branch;
    task.repo = request.repo ? request.repo : co_await zezuzoz::origin_repo(root);
    task.secrets = co_await secrets_for(request, task.repo, setup);
    task.base = request.base;
    task.path = co_await setup.login_path();
    Wire::WorktreeScripts scripts;
    scripts.checks = request.checks;
    scripts.timeoutSecs = static_cast<std::uint32_t>(setup.limit.count());
    co_return co_await worktree_scripts::checks(task, std::move(scripts), setup.capabilities);
}

// The worktree git knows of and the folder this job made for it, and nothing else.
asio::awaitable<void> remove(const fs::path& root, const fs::path& folder) {
    if (auto removed = co_await tasks::git(root, args("worktree", "remove", "--force", folder.string())); !removed)
        spdlog::debug("proof job: worktree remove: {}", removed.error().chain());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    (void)co_await tasks::git(root, args("worktree", "prune"));
}

bool passed(const Wire::CheckRun& run) { return run.code == 0 && !run.timedOut; }

// Every check that ran passed: ok, unless a check was not run here, which the message then names. A check
// that failed says enough, and stopped the ones after it.
Answer judged(const ProveChecks& request, worktree_scripts::CheckOutcome done) {
    auto answer = answer_to(request);
    const bool all_passed = std::all_of(done.runs.begin(), done.runs.end(), passed);
    std::vector<std::string> notes;
    if (all_passed)
        for (const auto& skip : done.not_run) notes.push_back(fmt::format("check `{}` not run here: {}", skip.command, skip.reason));
    answer.ok = !done.runs.empty() && all_passed && notes.empty();
    if (done.runs.empty() && notes.empty()) notes.emplace_back("No checks to run.");
    if (!notes.empty()) answer.message = text::join(notes, "\n");
    answer.checks = std::move(done.runs);
    return answer;
}

}  // namespace

std::optional<std::string> refusal(const ProveChecks& request) {
    if (!is_commit_id(request.head)) return fmt::format("`{}` isn't a full commit id.", request.head);
    if (!is_branch_name(request.branch)) return fmt::format("`{}` isn't a branch name.", request.branch);
    if (request.base && !is_branch_name(*request.base)) return fmt::format("`{}` isn't a branch name.", *request.base);
    return std::nullopt;
}

asio::awaitable<Answer> prove(fs::path temp_root, ProveChecks request, JobSetup setup) {
    const auto root = co_await checkout_with_commit(request, setup.checkout);
    if (!root) {
        const auto why = root.error().chain();
        spdlog::warn("task {}: proof job couldn't get {}: {}", request.taskId, request.branch, why);
        co_return failed(request, why);
    }
    const auto folder = job_folder(temp_root, request.jobId);
    if (!folder)
        co_return failed(request, fmt::format("Couldn't check out {} ({}).", short_id(request.head), folder.error().chain()));
    const auto added = co_await tasks::git(*root, args("worktree", "add", "--detach", "--quiet", folder->string(), request.head));
    if (!added) {
        co_await remove(*root, *folder);
        co_return failed(request, fmt::format("Couldn't check out {} ({}).", short_id(request.head), added.error().chain()));
    }
    auto done = co_await run_checks(request, *root, *folder, setup);
    co_await remove(*root, *folder);
    co_return judged(request, std::move(done));
}

}  // namespace proof_job
