#pragma once
// The thumbnail reporter: on a 250 ms ticker, captures the watched panes that are due and sends a "thumb"
// for each picture that changed since that watch's last capture.
#include "connection/Sender.h"
#include "protocol/Outbound.h"
#include "sessions/Sessions.h"
#include "thumbs/Watched.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace thumbs {

inline constexpr std::chrono::milliseconds TICK{250};

// How many of the kept rows come from the scrollback, given how many captured lines did and the index of
// the first kept line.
std::uint64_t scrollback_rows(std::size_t rows, std::uint32_t history, std::size_t start);

// When the tick after one taken at `taken` (due at `deadline`) comes: a late tick is not made up, the
// next comes one full period after it.
Clock::time_point next_tick(Clock::time_point deadline, Clock::time_point taken);

// One pass: selects the due watches and captures them one after another; the thumbnails go to `outbox`.
boost::asio::awaitable<void> pass(sessions::Sessions sessions, std::shared_ptr<connection::Sender> outbox,
                                  Table& watches);

// The reporting loop, until it is cancelled; `watches` outlives it.
boost::asio::awaitable<void> report(sessions::Sessions sessions, std::shared_ptr<connection::Sender> outbox,
                                    Table& watches);

}  // namespace thumbs
