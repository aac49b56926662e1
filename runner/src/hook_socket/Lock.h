#pragma once
// The runner's side of the `lock` and `locks` commands on the hook socket. A lock request holds its
// place in line, then its slot, for exactly as long as the client keeps its connection open.
#include "locks/Locks.h"
#include "sessions/Sessions.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <string>

namespace hooks {

inline constexpr std::size_t kLockNameLimit = 64;
inline constexpr std::string_view kBadLockName = "a lock needs a name of at most 64 characters";

// The usable name in a request's "name": trimmed, 1 to 64 bytes of valid UTF-8 without control characters.
std::optional<std::string> lock_name(const boost::json::value& name);
// The count a request asks for: its "slots" when a whole number that fits 32 bits, else 1.
std::uint32_t lock_slots(const boost::json::value& request);

// Tells the asking session how its wait for the named lock stands; does nothing for a request from outside
// any session.
using ShowWait = std::function<void(const std::string& name, const sessions::LockUpdate&)>;

// Serves one "lock" request: `request` is its value, `holder` who asks, `left` how many more bytes the
// client may send before it counts as gone. Returns when the client has gone; its request goes with it.
boost::asio::awaitable<void> serve_lock(boost::asio::local::stream_protocol::socket& socket,
                                        std::shared_ptr<locks::Locks> table, boost::json::value request,
                                        locks::Holder holder, ShowWait show, std::size_t left);

// The holder of a lock request: the asking session when the request names one this runner runs, with its
// task, and the asking process.
locks::Holder lock_holder(const sessions::Sessions& sessions, const boost::json::value& request,
                          std::optional<std::uint32_t> pid);

}  // namespace hooks
