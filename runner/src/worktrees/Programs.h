#pragma once
// Programs still running in a worktree folder (a dev server, a watcher, a shell an agent left behind):
// found from the working folders /proc gives, and stopped before the folder goes. Each program is held by a
// pidfd from the moment it is checked to be in the folder, so a signal never reaches a process that took
// over its id. Only the runner's own user's processes (real and effective user both) are ever found,
// reported or stopped: another user's program working in the folder is left alone, also when the runner
// runs as the superuser. The processes are read from a `ports::proc::Source`, this machine's /proc unless
// a test lays out its own.
#include "ports/Proc.h"
#include "sessions/Sessions.h"
#include "worktrees/Registry.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace worktrees {

struct Program {
    std::string name;  // the process's command name; empty when it could not be read
    std::int32_t pid = 0;
    bool operator==(const Program&) const = default;
};

inline constexpr std::chrono::seconds LEFTOVER_GRACE{5};

// A process as /proc shows it: its id, command name and working folder.
struct Running {
    std::int32_t pid = 0;
    std::string name;
    std::filesystem::path cwd;
};

// The processes whose working folder lies in `dir` (as written, or resolved), one per process, in the
// order they first matched.
std::vector<Program> working_in(const std::vector<Running>& running, const std::filesystem::path& dir);
// "stopped 2 leftover programs (node, sh)": the count of every program, each name once; none for none.
std::optional<std::string> stopped_line(const std::vector<Program>& programs);
// "Claude Code (1a2b3c4d)": the agent's display name (its id when no definition has one) and the first
// eight digits of the session's id.
std::string session_label(const sessions::SessionInfo& session);
// "a", "a and b", "a, b and c".
std::string and_list(const std::vector<std::string>& texts);

// The programs running in `dir`, never the runner, its parent or tmux; one look through /proc at a time in
// the whole runner.
boost::asio::awaitable<std::vector<Program>> programs_in(Registry& registry, std::filesystem::path dir,
                                                        ports::proc::Source source = ports::proc::Source::machine());
// SIGTERM to each that is still the source's user's once held, then SIGKILL to those still there after
// `grace`.
boost::asio::awaitable<void> stop(std::vector<Program> programs, std::chrono::milliseconds grace,
                                  ports::proc::Source source = ports::proc::Source::machine());
// Stops what runs in the folder that the runner did not start; the programs it stopped.
boost::asio::awaitable<std::vector<Program>> stop_leftovers(Registry& registry, std::filesystem::path folder,
                                                           ports::proc::Source source = ports::proc::Source::machine());
// The programs of the terminal session `pane_pid` whose working folder lies in `folder`, never the runner.
std::vector<Program> pane_programs(std::uint32_t pane_pid, const std::filesystem::path& folder,
                                   const ports::proc::Source& source = ports::proc::Source::machine());
// After a task's session ended: the programs its pane left in its linked worktree are asked to end, and
// those still there after `grace` are made to; nothing when the folder is a main checkout or another live
// session works in the worktree. A person's editor or shell in the worktree is not the pane's and is left
// alone. A cancelled wait ends it early: the programs keep the request to end and are not forced. The
// programs asked to end.
boost::asio::awaitable<std::vector<Program>> stop_after_session(
    sessions::Leftover leftover, std::chrono::milliseconds grace = LEFTOVER_GRACE,
    ports::proc::Source source = ports::proc::Source::machine());

}  // namespace worktrees
