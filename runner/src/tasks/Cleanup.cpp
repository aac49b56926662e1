#include "tasks/Cleanup.h"

#include "base/Text.h"
#include "proof/Check.h"
#include "runtime/Blocking.h"
#include "secrets/Request.h"
#include "sessions/Sessions.h"
#include "tasks/Forget.h"
#include "tasks/Git.h"
#include "tasks/Refs.h"
#include "tasks/RemoteBranch.h"
#include "worktree_scripts/Scripts.h"
#include "worktrees/Git.h"
#include "worktrees/Programs.h"
#include "worktrees/Remove.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tasks {

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;

bool has_script(const std::optional<std::string>& script) {
    return script && !text::trim(*script).empty();
}

bool has_cleanup_scripts(const Cleanup& request) {
    return request.scripts && (has_script(request.scripts->teardown) || has_script(request.scripts->archive));
}

bool has_archive_script(const Cleanup& request) { return request.scripts && has_script(request.scripts->archive); }

std::string joined(const std::vector<std::string>& notes, std::string_view between) {
    std::string text;
    for (const auto& note : notes) {
        if (!text.empty()) text += between;
        text += note;
    }
    return text;
}

// A session working in the worktree, or below it, keeps it.
errors::Status no_session_inside(const std::vector<std::string>& sessions, const fs::path& worktree,
                                 const Cleanup& request) {
    for (const auto& folder : sessions)
        if (worktrees::at_or_below(worktrees::canonical(sessions::expand_home(folder)), worktree))
            return errors::Error(fmt::format("A session is still using {}. End it first.", request.cwd));
    return {};
}

// The main checkout, from the worktree or else from the repository folder the factory named.
asio::awaitable<errors::Result<fs::path>> script_root(const fs::path& worktree, const Cleanup& request) {
    if (auto root = co_await worktrees::main_root(worktree)) co_return std::move(*root);
    auto named = co_await worktrees::main_root(sessions::expand_home(request.repoDir));
    if (!named)
        co_return errors::Error(
            fmt::format("{} isn't a git repository any more ({}).", request.repoDir, named.error().message()));
    co_return std::move(*named);
}

// The repository's secrets in the order of their names; none (with a warning) when the factory keeps them.
asio::awaitable<worktree_scripts::Secrets> script_secrets(const Emit& emit, secrets::Requests& secrets,
                                                          const Cleanup& request) {
    if (!request.repo || request.repo->find('/') == std::string::npos) co_return worktree_scripts::Secrets{};
    auto answer = co_await secrets.request(emit, request.taskId, *request.repo);
    if (auto* values = std::get_if<secrets::Values>(&answer))
        co_return worktree_scripts::Secrets(values->begin(), values->end());
    const std::string why = std::holds_alternative<secrets::Refused>(answer)
                                ? std::get<secrets::Refused>(answer).message
                                : std::get<errors::Error>(answer).chain();
    spdlog::warn("task {}: its cleanup scripts run without {}'s secrets: {}", request.taskId, *request.repo, why);
    co_return worktree_scripts::Secrets{};
}

// One phase's script; its line joins the notes when it ran.
asio::awaitable<errors::Status> run_phase(const Cleanup& request, const worktree_scripts::ForTask& task,
                                          worktree_scripts::Phase phase, std::vector<std::string>& notes) {
    auto ran = co_await worktree_scripts::run(request.scripts, task, phase);
    if (!ran) co_return ran.error();
    if (*ran) notes.push_back((*ran)->line());
    co_return errors::Status();
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The agents' saved sessions of the worktree and the branch's proof folder go with the task; nothing there
// fails the clean-up.
asio::awaitable<void> forget(const Cleanup& request) {
    const auto job = [request] {
        forget_proof(request);
        return true;
    };
    (void)co_await runtime::blocking(job);
}

worktrees::TaskRemoval removal_of(std::vector<std::string> sessions, const Cleanup& request) {
    return worktrees::TaskRemoval{std::move(sessions), request.cwd,   request.repoDir,
                                  request.branch,      request.heads, request.merged};
}

bool deletes_remote_branch(const Cleanup& request) { return request.merged && request.deleteRemote.value_or(false); }

// The summary of the removal, with what became of the branch on origin when the order asks for its deletion.
asio::awaitable<std::string> removal_summary(Factory& factory, const Cleanup& request, worktrees::Removal& removed) {
    if (!deletes_remote_branch(request) || !removed.repository) co_return std::move(removed.summary);
    auto& [root, main] = *removed.repository;
    auto note = co_await delete_remote_branch(factory.emit, factory.tokens,
                                              RemoteBranch{request.taskId, root, main, request.branch, request.heads});
    co_return fmt::format("{}, {}", removed.summary, note);
}

std::vector<std::string> session_folders(const sessions::Sessions& sessions) {
    std::vector<std::string> folders;
    for (auto& session : sessions.list()) folders.push_back(std::move(session.cwd));
    return folders;
}

}  // namespace

asio::awaitable<errors::Result<ScriptsRan>> cleanup_scripts(worktrees::Registry& registry, Emit emit,
                                                            secrets::Requests& secrets,
                                                            const std::vector<std::string>& sessions,
                                                            fs::path worktree, const Cleanup& request,
                                                            std::optional<std::string> login_path) {
    const fs::path canonical = worktrees::canonical(worktree);
    if (auto free = no_session_inside(sessions, canonical, request); !free) co_return free.error();
    auto root = co_await script_root(worktree, request);
    if (!root) co_return root.error();
    if (worktrees::canonical(*root) == canonical)
        co_return errors::Error(
            fmt::format("{} is the repository's main checkout; only a task's worktree is cleaned up.", request.cwd));

    worktree_scripts::ForTask task;
    task.task_id = request.taskId;
    task.root = *root;
    task.worktree = worktree;
    task.branch = request.branch;
    task.secrets = co_await script_secrets(emit, secrets, request);
    task.repo = request.repo;
    task.progress = emit;
    task.path = std::move(login_path);

    ScriptsRan ran;
    if (auto teardown = co_await run_phase(request, task, worktree_scripts::Phase::teardown, ran.notes); !teardown)
        co_return teardown.error();
    const auto stopped = co_await worktrees::stop_leftovers(registry, canonical);
    if (auto line = worktrees::stopped_line(stopped)) ran.notes.push_back(std::move(*line));
    if (auto archive = co_await run_phase(request, task, worktree_scripts::Phase::archive, ran.notes); !archive)
        co_return archive.error();
    std::string ref = "refs/heads/";
    ref += request.branch;
    std::vector<std::string> branch_query{"rev-parse", "--verify", "--quiet", ref};
    ran.branch_gone = !(co_await git(*root, std::move(branch_query)));
    co_return ran;
}

asio::awaitable<Cleaned> cleanup(worktrees::Registry& registry, Factory factory, std::vector<std::string> sessions,
                                 Cleanup request, std::optional<std::string> login_path) {
    const fs::path worktree = sessions::expand_home(request.cwd);
    std::vector<std::string> notes;
    if (has_cleanup_scripts(request) && is_folder(worktree)) {
        auto ran = co_await cleanup_scripts(registry, factory.emit, factory.secrets, sessions, worktree, request,
                                            std::move(login_path));
        if (!ran) {
            auto why = ran.error().chain();
            spdlog::warn("task {}: cleanup stopped: {}", request.taskId, why);
            registry.force_report();
            co_return Cleaned{std::move(why), false, false};
        }
        if (has_archive_script(request)) {
            spdlog::info("task {}: {}", request.taskId, joined(ran->notes, ", "));
            co_await forget(request);
            registry.force_report();
            auto message = joined(ran->notes, ", ");
            message += "; the archive script took the worktree and branch from there";
            co_return Cleaned{std::move(message), true, ran->branch_gone};
        }
        notes = std::move(ran->notes);
    }
    auto removed = co_await worktrees::remove_task(registry, removal_of(std::move(sessions), request));
    if (!removed) {
        notes.push_back(redact_addresses(removed.error().chain()));
        spdlog::warn("task {}: cleanup refused: {}", request.taskId, notes.back());
        co_return Cleaned{joined(notes, ", but "), false, false};
    }
    auto summary = co_await removal_summary(factory, request, *removed);
    spdlog::info("task {}: {}", request.taskId, summary);
    co_await forget(request);
    notes.push_back(std::move(summary));
    co_return Cleaned{joined(notes, ", then "), true, removed->branch_deleted};
}

asio::awaitable<void> run_cleanup(Needs shared, const Cleanup& request) {
    std::optional<std::string> login_path;
    if (request.scripts) login_path = co_await proof::login_path();
    Emit emit = [outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    // Finishing, merging or handing off the same worktree ends before the clean-up starts.
    const auto turn = co_await shared.worktree_jobs->take(sessions::expand_home(request.cwd));
    // Listed once the turn is ours: a session opened while an earlier job ran keeps the worktree too.
    auto sessions = session_folders(shared.sessions);
    auto cleaned = co_await cleanup(*shared.worktrees, Factory{std::move(emit), *shared.tokens, *shared.secrets},
                                    std::move(sessions), request, std::move(login_path));
    shared.outbox->emit(protocol::outbound::TaskCleaned{request.taskId, cleaned.ok, cleaned.branch_deleted,
                                                        std::move(cleaned.message)});
}

}  // namespace tasks
