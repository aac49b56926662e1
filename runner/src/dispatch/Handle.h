#pragma once
// `handle`: every text frame from the factory, decoded and routed to its work in the way its row in the
// kind table says: inline, in arrival order; in a task of its own; or on the blocking pool, whose answer
// is queued through `emit`. A kind whose module this build lacks gets its failure reply. `handle` never
// waits and never fails.
#include "protocol/Inbound.h"
#include "sessions/Sessions.h"

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <string_view>

namespace dispatch {

// What every handler task holds a copy of: where tasks run and the runner's sessions, whose `emit` is the
// one outbound queue (it only queues, from any thread).
struct Shared {
    boost::asio::any_io_executor executor;
    sessions::Sessions sessions;
};

// Decodes one text frame; a frame that does not decode is logged ("bad message from hub: ...") and dropped.
void handle(const Shared& shared, std::string_view text);
void handle(const Shared& shared, protocol::Inbound message);

// Whether the usage reporter checks the claude usage; the factory switches it with "usage.config".
std::atomic<bool>& claude_usage_check();

}  // namespace dispatch
