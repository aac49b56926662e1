#pragma once
// Publishing one of the sessions' ports on the machine's tailnet with `tailscale serve`, and withdrawing
// it. Success is seen in the watcher's next report, which the operation wakes; failure is answered with
// "port.error".
#include "base/Errors.h"
#include "connection/Sender.h"
#include "ports/Watch.h"
#include "runtime/TaskGroup.h"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>

namespace ports {

// Never shared: the factory's own port, when it runs on this machine.
using ControlPort = std::optional<std::uint16_t>;

boost::asio::awaitable<errors::Result<void>> share_port(const Watch& watch, std::uint16_t port, ControlPort control);
boost::asio::awaitable<errors::Result<void>> unshare_port(std::uint16_t port);

// Starts the operation as a task of `tasks` and returns at once.
void set_shared(runtime::TaskGroup& tasks, std::shared_ptr<Watch> watch, std::shared_ptr<connection::Sender> outbox,
                std::uint16_t port, bool on, ControlPort control);

}  // namespace ports
