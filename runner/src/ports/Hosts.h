#pragma once
// The processes that host the runner's sessions: each session's pane process and the runner's tmux server.
// A process that is one of them or descends from one runs inside the runner's sessions.
#include "ports/Ancestry.h"
#include "sessions/Sessions.h"

#include <boost/asio/awaitable.hpp>
#include <cstdint>

namespace ports {

boost::asio::awaitable<Pids> session_hosts(const sessions::Sessions& sessions);
// Whether `pid` runs inside one of the runner's sessions, on a fresh snapshot of the process tree.
boost::asio::awaitable<bool> inside_sessions(const sessions::Sessions& sessions, std::uint32_t pid);

}  // namespace ports
