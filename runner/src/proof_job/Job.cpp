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
asio::awaitable<proof::Variables> secrets_for(const ProveChecks& request, const fs::path& root, const JobSetup& setup) {
    const auto name = request.repo ? request.repo : co_await zezuzoz::origin_repo(root);
    if (!name) co_return proof::Variables{};
    const auto answer = co_await setup.secrets->request(setup.send, request.taskId, *name, setup.secrets_limit);
    if (const auto* values = std::get_if<secrets::Values>(&answer))
        co_return proof::Variables(values->begin(), values->end());
    const std::string why = std::holds_alternative<secrets::Refused>(answer) ? std::get<secrets::Refused>(answer).message
                                                                             : std::get<errors::Error>(answer).chain();
    spdlog::warn("task {}: its handed-off checks run without {}'s secrets: {}", request.taskId, *name, why);
    co_return proof::Variables{};
}

struct ChecksDone {
    std::vector<Wire::CheckRun> runs;
    std::vector<Wire::NotRunCheck> skipped;
};

Wire::CheckRun run_of(proof::CheckResult result) {
    return {std::move(result.command), result.code, result.timedOut, result.ms, std::move(result.tail)};
}

// The check lines one after another in the worktree, until the first failure; lines this machine lacks a
// capability for are skipped.
asio::awaitable<ChecksDone> run_checks(const ProveChecks& request, const fs::path& worktree, proof::Variables secrets,
                                       const JobSetup& setup) {
    ChecksDone done;
    const auto login = co_await setup.login_path();
    for (const auto& line : worktree_scripts::check_commands(request.checks)) {
        if (auto skip = worktree_scripts::requirement_skip(line, setup.capabilities)) {
            done.skipped.push_back(std::move(*skip));
            continue;
        }
        const auto command = worktree_scripts::tagged(line).command;
        spdlog::info("task {}: running its check: {}", request.taskId, command);
        auto run = run_of(co_await proof::run_check_env(setup.limit, worktree, command, secrets, login));
        const bool passed = run.code == 0 && !run.timedOut;
        done.runs.push_back(std::move(run));
        if (!passed) break;
    }
    co_return done;
}

// The worktree git knows of and the folder this job made for it, and nothing else.
asio::awaitable<void> remove(const fs::path& root, const fs::path& folder) {
    if (auto removed = co_await tasks::git(root, args("worktree", "remove", "--force", folder.string())); !removed)
        spdlog::debug("proof job: worktree remove: {}", removed.error().chain());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    (void)co_await tasks::git(root, args("worktree", "prune"));
}

Answer judged(const ProveChecks& request, ChecksDone done) {
    auto answer = answer_to(request);
    std::vector<std::string> notes;
    for (const auto& skip : done.skipped) notes.push_back(fmt::format("check `{}` not run here: {}", skip.command, skip.reason));
    const bool all_passed = std::all_of(done.runs.begin(), done.runs.end(),
                                        [](const Wire::CheckRun& run) { return run.code == 0 && !run.timedOut; });
    answer.ok = !done.runs.empty() && all_passed && done.skipped.empty();
    if (done.runs.empty() && done.skipped.empty()) notes.emplace_back("No checks to run.");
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
    auto secrets = co_await secrets_for(request, *root, setup);
    auto done = co_await run_checks(request, *folder, std::move(secrets), setup);
    co_await remove(*root, *folder);
    co_return judged(request, std::move(done));
}

}  // namespace proof_job
