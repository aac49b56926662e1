#include "worktrees/Report.h"

#include "git/Status.h"
#include "protocol/Fit.h"
#include "sessions/Sessions.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <set>
#include <spdlog/spdlog.h>

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace worktrees {

namespace {

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Sessions in one folder share its repository, and a folder in none starts no git.
asio::awaitable<std::vector<fs::path>> roots_of(const std::vector<std::string>& folders) {
    std::set<fs::path> asked;
    for (const auto& folder : folders) asked.insert(sessions::expand_home(folder));
    std::vector<fs::path> roots;
    for (const auto& folder : asked)
        if (git::inside_repository(folder))
            if (auto root = co_await main_root(folder)) roots.push_back(std::move(*root));
    co_return roots;
}

// The repositories of worktrees made beside the known ones, also before the runner started.
asio::awaitable<void> find_beside(const std::set<fs::path>& known, Registry& registry) {
    std::set<fs::path> parents;
    for (const auto& root : known)
        if (root.has_parent_path() && root.parent_path() != root) parents.insert(root.parent_path());
    for (const auto& parent : parents)
        for (const auto& checkout : checkouts_under(parent / ".worktrees", SEARCH_DEPTH))
            if (auto root = co_await main_root(checkout)) registry.repos.add(*root);
}

asio::awaitable<std::optional<git::GitState>> no_status() { co_return std::nullopt; }

}  // namespace

asio::awaitable<std::optional<Repo>> repo_report(fs::path root) {
    auto entries = co_await list(root);
    if (!entries || entries->empty()) co_return std::nullopt;
    // The default branch and the main checkout's state are separate runs of git, so they run side by side.
    auto first = is_folder(entries->front().path) ? git::status(entries->front().path) : no_status();
    auto branch_run = default_branch(root, entries->front());
    auto [branch, first_state] = co_await (std::move(branch_run) && std::move(first));
    Repo repo{abbreviate(root), branch ? std::optional(branch->name) : std::nullopt, {}};
    const auto base = branch ? std::optional(branch->base) : std::nullopt;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const auto& entry = (*entries)[i];
        if (!is_folder(entry.path)) continue;
        std::optional<git::GitState> status;
        if (i == 0) status = std::move(first_state);
        else status = co_await git::status(entry.path);
        repo.worktrees.push_back(co_await inspect_with(std::move(status), root, entry, base, i == 0));
    }
    co_return repo;
}

asio::awaitable<std::vector<Repo>> scan(std::vector<std::string> session_folders, Registry& registry) {
    const auto known = registry.repos.refresh(co_await roots_of(session_folders));
    co_await find_beside(known, registry);
    std::vector<Repo> repos;
    for (const auto& root : registry.repos.roots())
        if (auto repo = co_await repo_report(root)) repos.push_back(std::move(*repo));
    if (protocol::fit_items(repos, REPORT_BUDGET))
        spdlog::warn("the worktree report is over {} bytes; sending the first {} repos", REPORT_BUDGET, repos.size());
    co_return repos;
}

bool Reported::send(const std::vector<Repo>& repos, bool forced, std::chrono::steady_clock::time_point now,
                    std::chrono::steady_clock::duration resend) {
    const bool due = forced || !m_previous || now - m_last_sent >= resend || *m_previous != repos;
    if (!due) return false;
    m_previous = repos;
    m_last_sent = now;
    return true;
}

asio::awaitable<void> report(std::function<std::vector<std::string>()> session_folders,
                             std::function<void(protocol::Outbound)> emit, std::shared_ptr<Registry> registry,
                             ReportTiming timing) {
    Reported reported(std::chrono::steady_clock::now());
    for (;;) {
        co_await registry->poke.wait(timing.period);
        auto repos = co_await scan(session_folders(), *registry);
        const bool forced = registry->force.exchange(false, std::memory_order_acq_rel);
        if (reported.send(repos, forced, std::chrono::steady_clock::now(), timing.resend))
            emit(protocol::outbound::Worktrees{std::move(repos)});
    }
}

}  // namespace worktrees
