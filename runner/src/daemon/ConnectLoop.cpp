#include "daemon/ConnectLoop.h"

#include "base/Overloaded.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
using errors::Error;

namespace runner {

asio::awaitable<void> connect_loop(Loop loop) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    // What was queued before the first attempt was made while starting, not while offline: the first
    // connection sends it after its hello.
    for (bool first = true;; first = false) {
        if (!first) {
            const auto dropped = loop.wiring.outbox.keep_results();
            if (!dropped.empty()) spdlog::info("dropped while offline: {}", dropped.text());
        }
        const auto leaving = [&] { return loop.wiring.leaving && loop.wiring.leaving->asked(); };
        if (leaving()) co_return;
        bool connected = false;
        const Ended ended = co_await connect(loop.hostname, loop.settings, loop.wiring, connected);
        if (loop.disconnected) loop.disconnected();
        if (leaving()) {
            spdlog::info("left the factory");
            co_return;
        }

        const bool replaced = std::holds_alternative<Replaced>(ended);
        const bool rejected = std::holds_alternative<Rejected>(ended);
        std::visit(Overloaded{
                       [](std::monostate) { spdlog::info("disconnected"); },
                       [&](const Replaced&) {
                           spdlog::error("another runner connected as {}; stopping. Give each machine its own "
                                         "--runner-id.",
                                         loop.settings.runner_id);
                       },
                       [](const Rejected&) {
                           spdlog::error("this machine's token was rejected; re-enroll with `tarvo-runner enroll`");
                       },
                       [](const Error& error) { spdlog::warn("connection failed: {}", error.chain()); },
                   },
                   ended);
        if (replaced) {
            if (loop.observe) loop.observe(Attempt{connected, ended, std::chrono::milliseconds(0)});
            co_return;
        }
        const auto wait = loop.backoff.after(connected, rejected);
        if (loop.observe) loop.observe(Attempt{connected, ended, wait});
        spdlog::info("reconnecting in {}s", std::chrono::duration_cast<std::chrono::seconds>(wait).count());
        timer.expires_after(wait);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

}  // namespace runner
