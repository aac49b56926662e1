#pragma once
// The worktree reporter: every 10 seconds, or at once when woken, it gathers every worktree of the
// repositories the runner knows and sends the "worktrees" message when the picture changed, when a sender
// forced it, or when a minute has passed since the last send.
#include "protocol/Outbound.h"
#include "worktrees/Records.h"
#include "worktrees/Registry.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace worktrees {

// The most bytes of JSON the report's list of repositories takes.
inline constexpr std::size_t REPORT_BUDGET = 1'048'576;
// How far below a ".worktrees" folder beside a known repository worktrees are looked for.
inline constexpr std::uint32_t SEARCH_DEPTH = 4;

struct ReportTiming {
    std::chrono::steady_clock::duration period = std::chrono::seconds(10);
    std::chrono::steady_clock::duration resend = std::chrono::seconds(60);
};

// One repository: its default branch and each worktree whose folder is there, the main checkout first.
// None when git lists nothing for it.
boost::asio::awaitable<std::optional<Repo>> repo_report(std::filesystem::path root);

// One round's report: the repositories of the sessions' folders, those the registry knows (forgetting those
// whose folder went), and those of worktrees under the ".worktrees" folders beside them, in path order and
// cut to the budget.
boost::asio::awaitable<std::vector<Repo>> scan(std::vector<std::string> session_folders, Registry& registry);

// Whether a round sends: the memory of what was last sent and when.
class Reported {
public:
    explicit Reported(std::chrono::steady_clock::time_point start) : m_last_sent(start) {}
    // True, and remembered as sent, when forced, when nothing was sent yet, when the report differs from the
    // last one or when `resend` has passed since the last send.
    bool send(const std::vector<Repo>& repos, bool forced, std::chrono::steady_clock::time_point now,
              std::chrono::steady_clock::duration resend);

private:
    std::chrono::steady_clock::time_point m_last_sent;
    std::optional<std::vector<Repo>> m_previous;
};

// The reporter for the life of the daemon; `session_folders` lists the live sessions' working folders.
boost::asio::awaitable<void> report(std::function<std::vector<std::string>()> session_folders,
                                    std::function<void(protocol::Outbound)> emit, std::shared_ptr<Registry> registry,
                                    ReportTiming timing = {});

}  // namespace worktrees
