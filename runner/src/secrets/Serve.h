#pragma once
// The runner's side of `tarvo-runner secrets list|pull`: the answer to a "secrets" question on the hook
// socket, once the socket has made sure the asking process is the user's own and outside every session.
#include "secrets/Request.h"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace secrets {

// {"values": {...}} or {"error": "..."} for the question's "secrets" member. `connected`: whether the
// runner is connected to the factory right now.
boost::asio::awaitable<boost::json::object> serve(const boost::json::value& question, bool connected, Send send,
                                                  std::chrono::steady_clock::duration limit = kAnswerLimit);

}  // namespace secrets
