#include "proof_job/Checkout.h"

#include "remotes/Github.h"
#include "sessions/Sessions.h"
#include "tasks/Fetch.h"
#include "tasks/Start.h"
#include "worktrees/Git.h"

#include <fmt/format.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace proof_job {

namespace {

std::optional<fs::path> existing_folder(const std::optional<std::string>& repo_dir) {
    if (!repo_dir) return std::nullopt;
    fs::path folder = sessions::expand_home(*repo_dir);
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    return folder;
}

struct OwnerAndName {
    std::string owner;
    std::string name;
};

errors::Result<OwnerAndName> owner_and_name(const std::optional<std::string>& repo) {
    if (!repo) return errors::Error("The job names neither a folder nor a repo.");
    const auto slash = repo->find('/');
    if (slash != std::string::npos) {
        OwnerAndName parts{repo->substr(0, slash), repo->substr(slash + 1)};
        if (tasks::valid_part(parts.owner) && tasks::valid_part(parts.name)) return parts;
    }
    return errors::Error(fmt::format("`{}` isn't owner/name.", *repo));
}

tasks::FetchRequest fetch_request(tasks::Emit send, tasks::Tokens& tokens, const tasks::Places& places,
                                  const ProveChecks& request) {
    return tasks::FetchRequest{request.taskId, std::move(send), tokens, request.base, request.branch, places.fetch_url};
}

}  // namespace

asio::awaitable<errors::Result<fs::path>> find_checkout(tasks::Emit send, tasks::Checkouts checkouts, tasks::Places places,
                                                         ProveChecks request) {
    if (const auto folder = existing_folder(request.repoDir)) {
        auto root = co_await worktrees::main_root(*folder);
        if (!root) co_return root.error();
        auto fetched = co_await tasks::fetch_base(*root, fetch_request(std::move(send), checkouts.tokens, places, request));
        if (!fetched) co_return fetched.error();
        co_return *root;
    }
    const auto repo = owner_and_name(request.repo);
    if (!repo) co_return repo.error();
    auto settled = co_await tasks::from_repository(checkouts, repo->owner, repo->name, places,
                                                   fetch_request(std::move(send), checkouts.tokens, places, request),
                                                   request.branch);
    if (!settled) co_return settled.error();
    co_return std::move(settled->repo_dir);
}

}  // namespace proof_job
