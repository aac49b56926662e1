#include "tasks/Cleanup.h"

#include "base/Text.h"
#include "dispatch/Handle.h"
#include "proof/Sweep.h"
#include "sessions/Sessions.h"
#include "tasks/Refs.h"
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

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The branch's proof folder goes with the task; failing to delete it does not fail the clean-up.
void forget_proof(const Cleanup& request) {
    auto forgotten = proof::forget_folder(sessions::expand_home("~"), request.branch);
    if (!forgotten)
        spdlog::warn("task {}: kept the proof folder of {}: {}", request.taskId, request.branch,
                     forgotten.error().chain());
}

worktrees::TaskRemoval removal_of(std::vector<std::string> sessions, const Cleanup& request) {
    return worktrees::TaskRemoval{std::move(sessions), request.cwd,     request.repoDir,
                                  request.branch,      request.heads,   request.merged,
                                  request.deleteRemote.value_or(false)};
}

std::vector<std::string> session_folders(const sessions::Sessions& sessions) {
    std::vector<std::string> folders;
    for (auto& session : sessions.list()) folders.push_back(std::move(session.cwd));
    return folders;
}

}  // namespace

asio::awaitable<Cleaned> cleanup(worktrees::Registry& registry, std::vector<std::string> sessions, Cleanup request) {
    // The repository's own teardown and archive scripts cannot run in this build: removing the worktree
    // without them could lose what they would have kept, so the worktree stays as it is.
    if (has_cleanup_scripts(request) && is_folder(sessions::expand_home(request.cwd))) {
        auto message = fmt::format(
            "{} has teardown or archive scripts, which this runner can't run yet, so it was left alone.", request.cwd);
        spdlog::warn("task {}: cleanup stopped: {}", request.taskId, message);
        registry.force_report();
        co_return Cleaned{std::move(message), false, false};
    }
    auto removed = co_await worktrees::remove_task(registry, removal_of(std::move(sessions), request));
    if (!removed) {
        const auto why = redact_addresses(removed.error().chain());
        spdlog::warn("task {}: cleanup refused: {}", request.taskId, why);
        co_return Cleaned{why, false, false};
    }
    spdlog::info("task {}: {}", request.taskId, removed->summary);
    forget_proof(request);
    co_return Cleaned{std::move(removed->summary), true, removed->branch_deleted};
}

asio::awaitable<void> run_cleanup(dispatch::Shared shared, const Cleanup& request) {
    auto sessions = session_folders(shared.sessions);
    // Finishing, merging or handing off the same worktree ends before the clean-up starts.
    const auto turn = co_await shared.worktree_jobs->take(sessions::expand_home(request.cwd));
    auto cleaned = co_await cleanup(*shared.worktrees, std::move(sessions), request);
    shared.outbox->emit(protocol::outbound::TaskCleaned{request.taskId, cleaned.ok, cleaned.branch_deleted,
                                                        std::move(cleaned.message)});
}

}  // namespace tasks
