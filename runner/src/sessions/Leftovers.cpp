#include "sessions/Leftovers.h"

#include "fs_browse/FsBrowse.h"
#include "runtime/Blocking.h"
#include "sessions/Sessions.h"
#include "worktrees/Names.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <spdlog/spdlog.h>
#include <unistd.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace sessions {

namespace {

using Programs = std::vector<std::pair<std::string, int>>;

// The programs asked to end and the folder they were found in.
struct Asked {
    fs::path folder;
    Programs programs;
};

// Finds the programs left in the session's folder and asks each to end; none when there is nothing to do.
std::optional<Asked> ask_to_end(const Leftover& leftover) {
    const auto folder = fs_browse::canonical_or_given(expand_home(leftover.cwd));
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    for (const auto& other : leftover.others)
        if (fs_browse::inside(fs_browse::canonical_or_given(expand_home(other)), folder)) return std::nullopt;
    auto found = leftovers(leftover.pane_pid, folder.string());
    if (found.empty()) return std::nullopt;
    for (const auto& [program, pid] : found) ::kill(pid, SIGTERM);
    return Asked{folder, std::move(found)};
}

// Ends the programs that are still there. Only those still in the pane's terminal session: a pid that
// ended may have been handed out again.
void force_end(const Leftover& leftover, const Asked& asked) {
    const auto still = leftovers(leftover.pane_pid, asked.folder.string());
    for (const auto& [program, pid] : asked.programs) {
        for (const auto& left : still)
            if (left.second == pid) ::kill(pid, SIGKILL);
        spdlog::info("task {}: stopped {} (pid {}) left running in {}", leftover.task, program, pid,
                     worktrees::abbreviate(asked.folder));
    }
}

}  // namespace

std::vector<std::pair<std::string, int>> leftovers(std::uint32_t pane_pid, const std::string& folder) {
    std::vector<std::pair<std::string, int>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int pid = std::stoi(name);
        if (pid == ::getpid()) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        const auto open = text.find('(');
        if (close == std::string::npos || open == std::string::npos) continue;
        // Fields after the name: state, ppid, pgrp, session.
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        long ppid = 0, pgrp = 0, session = 0;
        rest >> state >> ppid >> pgrp >> session;
        if (session != static_cast<long>(pane_pid) || state == "Z") continue;
        std::error_code cwd_error;
        const auto cwd = fs::read_symlink(entry.path() / "cwd", cwd_error);
        if (cwd_error || !fs_browse::inside(cwd, folder)) continue;
        found.emplace_back(text.substr(open + 1, close - open - 1), pid);
    }
    return found;
}

// The scans read /proc and run on the blocking pool; the grace is a timer, which a stop cuts short.
asio::awaitable<void> stop_leftovers(Leftover leftover, std::chrono::milliseconds grace) {
    auto ask = [leftover] { return ask_to_end(leftover); };
    const std::optional<Asked> asked = co_await runtime::blocking(std::move(ask));
    if (!asked) co_return;
    asio::steady_timer timer(co_await asio::this_coro::executor, grace);
    const auto [waited] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    if (waited) {
        spdlog::info("task {}: the runner is stopping; the programs left running in {} were asked to end and are "
                     "not forced",
                     leftover.task, worktrees::abbreviate(asked->folder));
        co_return;
    }
    auto force = [leftover, asked = *asked] {
        force_end(leftover, asked);
        return true;
    };
    co_await runtime::blocking(std::move(force));
}

}  // namespace sessions
