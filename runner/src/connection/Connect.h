#pragma once
// `connect`: one WebSocket session with the factory. It opens the runner socket with the runner's
// token, writes `hello`, then until the connection ends hands every text frame to the dispatcher, every
// binary frame to the addressed session's terminal, and writes what the rest of the runner queued on the
// outbound channel. A text "ping" goes out every ping period (the first at once) and after each batch that
// wrote results; the connection is given up after the idle limit passes with no frame of any kind from the
// factory. A result stays with the connection until the "pong" to a ping written after it comes back; the
// ones still waiting for it when the connection ends go back to the outbound channel, first in line.
#include "base/Errors.h"
#include "connection/Outbox.h"
#include "connection/Settings.h"
#include "connection/Socket.h"
#include "runtime/Wake.h"
#include <TarvoKit/Wire/Sessions.h>

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace connection {

// The time limits of a connection; tests shorten them.
struct Timing {
    std::chrono::milliseconds ping_period{20'000};
    std::chrono::milliseconds idle_limit{60'000};
    SocketOptions socket;
};

// What `hello` lists besides the runner's own name and build.
struct HelloParts {
    std::vector<Wire::LiveSession> sessions;
    std::vector<Wire::SessionEnd> ended;
    std::vector<std::string> capabilities;
    // The runner's tmux server name; none leaves it out.
    std::optional<std::string> tmux_socket;
};

// The daemon's stop asking the connection to leave: it writes what is queued, waits a moment for the
// factory to confirm the results it wrote, says goodbye with a close frame ("going away") and ends, and no
// connection follows it. Asked from any thread; once asked it stays so.
class Leaving {
public:
    explicit Leaving(boost::asio::any_io_executor executor) : m_wake(std::move(executor)) {}
    void ask() {
        m_asked.store(true);
        m_wake.raise();
    }
    bool asked() const { return m_asked.load(); }
    // Waits until it is asked; one waiter at a time.
    boost::asio::awaitable<void> asked_soon() { return m_wake.raised(); }

private:
    std::atomic<bool> m_asked{false};
    runtime::Wake m_wake;
};

// How long a connection that leaves takes at most for what is queued, the factory's confirmations and its
// goodbye.
inline constexpr std::chrono::milliseconds kLeaveTime{1000};

// What a connection is plugged into. The callbacks run on the connection's own strand and must return
// promptly; anything slow goes to a task of its own.
struct Wiring {
    Outbox& outbox;
    std::function<HelloParts()> hello;
    // Every text frame but the keep-alive answer "pong".
    std::function<void(std::string)> handle;
    // Terminal input for one session (the bytes after the 16-byte session id; possibly none).
    std::function<void(wire::Uuid, std::string)> terminal_input;
    // Runs once `hello` is written: the reporters resend their full state, and so on.
    std::function<void()> greeted;
    Timing timing;
    // Asked when the daemon stops; none for a connection that only ends when it is cancelled.
    std::shared_ptr<Leaving> leaving = {};
};

// The text and binary frame limits.
inline constexpr std::size_t kFrameLimit = 4'194'304;
inline constexpr std::size_t kTerminalPiece = kFrameLimit - 16;

}  // namespace connection

namespace runner {

// How a connection ended: ordinarily (idle limit, close frame without 4000, end of stream), refused
// (HTTP 401 at the upgrade), replaced (close code 4000) or with an error.
using Ended = std::variant<std::monostate, Rejected, Replaced, errors::Error>;

// `connected` is set as soon as the upgrade succeeded and never cleared here.
boost::asio::awaitable<Ended> connect(std::string hostname, const Settings& settings,
                                      connection::Wiring& wiring, bool& connected);

}  // namespace runner
