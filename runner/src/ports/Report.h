#pragma once
// The ports watcher: every 5 seconds, or at once when woken, one round lists the listening TCP sockets of
// the runner's own user's processes, ties each to a session through the process tree, and sends the report when it changed, once a minute,
// and after a new connection.
#include "connection/Sender.h"
#include "ports/Listeners.h"
#include "ports/Proc.h"
#include "ports/Watch.h"
#include "sessions/Sessions.h"

#include <boost/asio/awaitable.hpp>
#include <memory>

namespace ports {

// One round's report, of the processes of the source's user alone.
boost::asio::awaitable<Report> scan(const sessions::Sessions& sessions, const std::optional<Tailscale>& tailscale,
                                    proc::Source source = proc::Source::machine());
// The same round, reading only what may have changed since the rounds that filled `seen`.
boost::asio::awaitable<Report> scan(const sessions::Sessions& sessions, const std::optional<Tailscale>& tailscale,
                                    proc::Seen& seen, proc::Source source = proc::Source::machine());

// The watcher; runs until cancelled.
boost::asio::awaitable<void> report(sessions::Sessions sessions, std::shared_ptr<Watch> watch,
                                    std::shared_ptr<connection::Sender> outbox);

}  // namespace ports
