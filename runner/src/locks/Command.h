#pragma once
// The `lock` and `locks` commands: short-lived clients of the runner's lock table over its hook socket,
// one JSON object per line each way.
#include "base/Errors.h"
#include "locks/Locks.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/types.h>

namespace locks {

struct LockCommand {
    std::string name;
    std::uint32_t slots = 1;
    std::optional<std::uint64_t> timeout;
    std::string tmux_socket;
    std::vector<std::string> command;
};

// The runner's hook socket: TARVO_HOOK_SOCKET as given, else runner-<tmux socket>.sock in the
// configuration folder when something is there; none otherwise.
std::optional<std::filesystem::path> socket(const std::string& tmux_socket);

// Runs the command holding a slot of the lock, waiting in line first; the command's own exit status, or
// 128 plus the signal that ended it. Without a runner the command runs unlocked, except inside an agent
// session, where the lock was surely meant to keep others out.
errors::Result<int> cli(const LockCommand& request);

// Prints every lock with who holds it and who waits for it.
errors::Status list_cli(const std::string& tmux_socket, std::ostream& out);

// The text `locks` prints for a snapshot, at `now` (milliseconds since the epoch).
std::string listing(const wire::Node& snapshot, std::uint64_t now);

// The running command, which SIGINT and SIGTERM are passed on to; 0 while none runs. A signal handler
// can reach nothing but process-wide state.
extern std::atomic<pid_t> CHILD;
// A signal that came while the command was being started, passed on as soon as it runs.
extern std::atomic<int> PENDING;
void forward_signal(int signal);

}  // namespace locks
