#pragma once
// Stopping what a task's agent left running once its session ended: only programs of the session's own
// pane (its terminal session, which tmux starts for the pane), working in the session's folder, and
// never while another session still works there. A person's editor or shell in the same folder is left
// alone.
#include <cstdint>
#include <string>
#include <vector>

namespace worktrees {

// Starts the work on a thread of its own and returns at once.
void stop_after_session(std::string task, std::string cwd, std::uint32_t pane_pid, std::vector<std::string> others);

// The programs still in the terminal session of `pane_pid` whose working folder lies in `folder`.
std::vector<std::pair<std::string, int>> leftovers(std::uint32_t pane_pid, const std::string& folder);

}  // namespace worktrees
