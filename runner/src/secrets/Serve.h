#pragma once
// The runner's side of `tarvo-runner secrets list|pull`: the answer to a "secrets" question on the hook
// socket, once the socket has made sure the asking process is the user's own and outside every session.
#include "secrets/Request.h"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <optional>

namespace secrets {

// {"values": {...}} or {"error": "..."} for the question's "secrets" member. `connected`: whether the
// runner is connected to the factory right now. The request waits in `requests`, which must outlive it.
boost::asio::awaitable<boost::json::object> serve(const boost::json::value& question, bool connected,
                                                  Requests& requests, Send send,
                                                  std::chrono::steady_clock::duration limit = kAnswerLimit);

// Whether a process runs inside one of the runner's sessions.
using Inside = std::function<boost::asio::awaitable<bool>(std::uint32_t pid)>;

// The hook socket's "secrets" answer for the process `peer`: a process the socket could not name, or one
// inside the runner's sessions (an agent's), is refused; anyone else is answered as by `serve`.
boost::asio::awaitable<boost::json::object> serve_peer(std::optional<std::uint32_t> peer, const Inside& inside,
                                                       const boost::json::value& question, bool connected,
                                                       Requests& requests, Send send,
                                                       std::chrono::steady_clock::duration limit = kAnswerLimit);

}  // namespace secrets
