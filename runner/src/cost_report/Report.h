#pragma once
// The session cost reporter: every 30 s (and at once when woken) it reads the codex sessions' files and
// sends each session's totals that are new or changed, a changed session at most every 30 s; after a
// hello it sends them all. A session that ends sends its last totals at once (`flush`, which stays below
// the session table with the readings).
#include "costs/Ledger.h"
#include "protocol/Outbound.h"
#include "sessions/Sessions.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>

namespace costs {

inline constexpr std::chrono::seconds kCostPeriod{30};

using Emit = std::function<void(protocol::Outbound)>;

// One cycle: reads the codex sessions, then sends what is due.
boost::asio::awaitable<void> cycle(const sessions::Sessions& sessions, Ledger& ledger, const Emit& emit);
// Waits and runs cycles until it is cancelled.
boost::asio::awaitable<void> report(sessions::Sessions sessions, Emit emit);

}  // namespace costs
