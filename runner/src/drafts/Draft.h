#pragma once
// One-shot drafts: an agent reads (only reads) a folder, a fresh worktree or nothing at all and answers one
// prompt. Progress goes out as "draft.progress" lines, the end as exactly one "draft.done".
#include "base/Errors.h"
#include "drafts/Lines.h"
#include "protocol/Inbound.h"
#include "protocol/Outbound.h"
#include "repos/Cloning.h"
#include "repos/Registry.h"
#include "runtime/Wake.h"
#include "tasks/Start.h"
#include "worktrees/Registry.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace drafts {

inline constexpr std::chrono::seconds kAgentLimit{480};

using Emit = std::function<void(protocol::Outbound)>;
using Sink = std::function<void(const Line&)>;

// The drafts running now, by id, each with the signal that cancels it.
class Running {
public:
    // `worktrees`: the daemon's worktree registry, which a draft's worktree joins; none gives each draft a
    // registry of its own. `cloning`, `repos` and `tokens`: the clone lock, the repository roots and the
    // table of token requests a draft on a repository finds and fetches its checkout with, as a task does.
    explicit Running(std::shared_ptr<worktrees::Registry> worktrees = {},
                     std::shared_ptr<repos::CloneLock> cloning = std::make_shared<repos::CloneLock>(),
                     std::shared_ptr<repos::Registry> repos = std::make_shared<repos::Registry>(),
                     std::shared_ptr<tasks::Tokens> tokens = std::make_shared<tasks::Tokens>())
        : m_worktrees(std::move(worktrees)),
          m_cloning(std::move(cloning)),
          m_repos(std::move(repos)),
          m_tokens(std::move(tokens)) {}
    std::shared_ptr<worktrees::Registry> worktrees(const boost::asio::any_io_executor& executor) const;
    tasks::Checkouts checkouts() const { return tasks::Checkouts{*m_cloning, *m_repos, *m_tokens}; }
    // Enters the draft; false when a draft with that id runs already.
    bool enter(const std::string& id, std::shared_ptr<runtime::Wake> cancel);
    // Cancels the draft with that id, if one runs.
    void cancel(const std::string& id);
    void leave(const std::string& id, const std::shared_ptr<runtime::Wake>& cancel);

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<runtime::Wake>> m_running;
    std::shared_ptr<worktrees::Registry> m_worktrees;
    std::shared_ptr<repos::CloneLock> m_cloning;
    std::shared_ptr<repos::Registry> m_repos;
    std::shared_ptr<tasks::Tokens> m_tokens;
};

// Runs the agent in `work` to its end: its answer, or why there is none. `private_dir` holds the
// runner's own files of the run (codex's answer).
boost::asio::awaitable<errors::Result<std::string>> ask(const protocol::inbound::DraftRun& run,
                                                       std::filesystem::path work, std::filesystem::path private_dir,
                                                       Sink sink, bool has_code);
// The whole draft: its folder, the agent, the clean-up and the one "draft.done".
boost::asio::awaitable<void> run(protocol::inbound::DraftRun request, std::shared_ptr<Running> running, Emit emit,
                                 std::chrono::steady_clock::duration limit = kAgentLimit);

}  // namespace drafts
