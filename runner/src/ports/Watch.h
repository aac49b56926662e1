#pragma once
// ports::Watch: what the ports watcher shares with the rest of the runner: the latest report (the HTTP
// proxy and port sharing read it; neither scans on its own), the wake that starts a round at once, and the
// flag that makes the next round send its report even when nothing changed (after a new connection).
#include "base/Errors.h"
#include "ports/Records.h"
#include "runtime/Wake.h"

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace ports {

class Watch {
public:
    explicit Watch(boost::asio::any_io_executor executor) : wake(std::move(executor)) {}

    void store(Report report);
    std::optional<Report> last() const;
    // The first port of the latest report with that number.
    std::optional<Port> port(std::uint16_t number) const;

    // The loopback address a proxy for `port` connects to ("127.0.0.1" or "[::1]"), or why it can't.
    // Only a port a session of the runner listens on is served.
    errors::Result<std::string> proxy_host(std::uint16_t port) const;

    // A new connection wants the current state: the next round sends.
    void resend_soon();
    bool take_resend() { return m_resend.exchange(false); }

    runtime::Wake wake;

private:
    mutable std::mutex m_mutex;
    std::optional<Report> m_last;
    std::atomic<bool> m_resend{false};
};

}  // namespace ports
