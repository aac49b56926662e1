#pragma once
// The daemon's connect loop: one `connect` after another, with back-off between them.
#include "connection/Connect.h"
#include "connection/Settings.h"
#include "daemon/Backoff.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <string>

namespace runner {

// One finished attempt, as the connect loop judged it.
struct Attempt {
    bool got_through = false;
    Ended ended;
    std::chrono::milliseconds wait;
};

struct Loop {
    std::string hostname;
    Settings settings;
    connection::Wiring& wiring;
    Backoff backoff;
    // After every attempt, before the wait: whatever followed the connection is reset.
    std::function<void()> disconnected;
    // Sees each attempt's outcome and the wait chosen after it.
    std::function<void(const Attempt&)> observe;
};

// Connects again and again; returns only when another runner with the same id took this one's place, or
// once the connection has left as the daemon stops.
// Before every attempt but the first the outbound channel keeps its results and drops the rest.
boost::asio::awaitable<void> connect_loop(Loop loop);

}  // namespace runner
