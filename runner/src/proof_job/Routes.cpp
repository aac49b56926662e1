#include "proof_job/Routes.h"

#include "dispatch/Handle.h"
#include "proof_job/Fetch.h"
#include "proof_job/Job.h"
#include "proof_job/Names.h"
#include "sessions/Sessions.h"
#include "tasks/Github.h"
#include "worktrees/Git.h"

#include <fmt/format.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace proof_job::routes {

namespace {

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The checkout a job names by a folder on this machine, with the base and the task's branch fetched.
// A job that names only a repository is refused: this runner looks for checkouts only where it is told.
asio::awaitable<errors::Result<fs::path>> checkout(const ProveChecks& request) {
    const auto folder = request.repoDir ? std::optional<fs::path>(sessions::expand_home(*request.repoDir)) : std::nullopt;
    if (!folder || !is_folder(*folder)) {
        if (!request.repo) co_return errors::Error("The job names neither a folder nor a repo.");
        const auto slash = request.repo->find('/');
        if (slash == std::string::npos || !tasks::valid_part(request.repo->substr(0, slash)) ||
            !tasks::valid_part(request.repo->substr(slash + 1)))
            co_return errors::Error(fmt::format("`{}` isn't owner/name.", *request.repo));
        co_return errors::Error(fmt::format("{} has no checkout this runner was told of.", *request.repo));
    }
    auto root = co_await worktrees::main_root(*folder);
    if (!root) co_return root.error();
    auto fetched = co_await fetch_branches(*root, request.base, request.branch);
    if (!fetched) co_return fetched.error();
    co_return *root;
}

}  // namespace

asio::awaitable<void> prove_checks(dispatch::Shared shared, const in::TaskProveChecks& m) {
    JobSetup setup;
    setup.send = [outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    setup.checkout = checkout;
    setup.capabilities = shared.capabilities->get();
    auto answer = co_await prove(temp_root(), ProveChecks(m), std::move(setup));
    shared.outbox->emit(std::move(answer));
}

}  // namespace proof_job::routes
