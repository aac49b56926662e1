#pragma once
// The hook socket: one Unix-domain stream socket in the runner's private folder, on which the agents'
// hooks and the runner's own local clients each send one request per connection.
#include "base/Errors.h"
#include "hooks/Request.h"
#include "locks/Locks.h"
#include "sessions/Sessions.h"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace hooks {

// How long a client has, from connecting, to send its request line.
inline constexpr std::chrono::seconds kRequestTime{10};

// The process at the other end, from the socket's peer credentials.
struct Peer {
    std::optional<std::uint32_t> pid;
};

// A request kind that another module serves: given the request's value under its key and the asking
// process, the answer line, or none for no answer.
using Serve = std::function<boost::asio::awaitable<std::optional<boost::json::value>>(boost::json::value, Peer)>;

// What other modules serve over the socket.
struct Served {
    std::map<std::string, Serve, std::less<>> kinds;
    // Told of every codex hook event, so that usage and costs are read again.
    std::function<void()> codex_event;
    // How long a client has to send its request line.
    std::chrono::milliseconds request_time = kRequestTime;
    // The machine's lock table, which "lock" and "locks" requests use; without it they are refused.
    std::shared_ptr<locks::Locks> locks;
};

// Binds the socket at `path` and serves it until accepting fails or the task is cancelled. Only
// processes of the runner's own user get through; a runner already listening at `path` is left alone.
boost::asio::awaitable<errors::Status> listen(std::filesystem::path path, sessions::Sessions sessions, Served served);

// Serves one agent hook event: the session's transcript, conversation record, activity and events.
boost::asio::awaitable<void> handle_hook_event(const sessions::Sessions& sessions, const boost::json::value& request,
                                               const Served& served);

}  // namespace hooks
