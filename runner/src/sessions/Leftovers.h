#pragma once
// Stopping what a task's agent left running once its session ended: only programs of the session's own
// pane (its terminal session, which tmux starts for the pane), working in the session's folder, and
// never while another session still works there. A person's editor or shell in the same folder is left
// alone.
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sessions {

// How long the programs asked to end get before they are made to.
inline constexpr std::chrono::seconds kLeftoverGrace{2};

// What a session's end leaves to clean up: the task, the session's folder, its pane's pid (the terminal
// session's id) and the folders of the sessions still running.
struct Leftover {
    std::string task;
    std::string cwd;
    std::uint32_t pane_pid = 0;
    std::vector<std::string> others;
};

// Asks the programs left in the session's folder to end, and ends those still there after the grace. A
// cancelled wait ends it early: the programs keep the request to end and are not forced.
boost::asio::awaitable<void> stop_leftovers(Leftover leftover, std::chrono::milliseconds grace = kLeftoverGrace);

// The programs still in the terminal session of `pane_pid` whose working folder lies in `folder`.
std::vector<std::pair<std::string, int>> leftovers(std::uint32_t pane_pid, const std::string& folder);

}  // namespace sessions
