#pragma once
// Runs the runner's connection (one `connect`, or the whole connect loop) on its own I/O thread against
// the fake factory, with time limits short enough for tests.
#include "Eventually.h"
#include "connection/Connect.h"
#include "daemon/ConnectLoop.h"
#include "dispatch/Delivery.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <testing/FakeFactory.h>
#include <thread>
#include <utility>
#include <vector>

namespace runner_test {

using namespace std::chrono_literals;

inline connection::Timing quick_timing() {
    connection::Timing timing;
    timing.ping_period = 100ms;
    timing.idle_limit = 2s;
    timing.socket.open_timeout = 5s;
    timing.socket.write_timeout = 5s;
    return timing;
}

// Git work on a loaded machine may keep the handlers busy for seconds: tests of such handlers do not give
// up on the connection as quickly as the harness's own tests do.
inline connection::Timing patient_timing() {
    auto timing = quick_timing();
    timing.ping_period = 1s;
    timing.idle_limit = 60s;
    return timing;
}

// The "type" of a JSON text frame; empty for anything else.
inline std::string type_of(const tarvo::fake::Frame& frame) {
    if (!frame.isText()) return {};
    boost::system::error_code ec;
    auto value = boost::json::parse(frame.data, ec);
    if (ec || !value.is_object()) return {};
    const auto* type = value.as_object().if_contains("type");
    return type && type->is_string() ? std::string(type->as_string()) : std::string();
}

class ConnectionHarness {
public:
    explicit ConnectionHarness(connection::Timing timing = quick_timing(),
                               std::size_t capacity = connection::kOutboxCapacity,
                               std::size_t output_backlog = connection::kOutputBacklog)
        : outbox(io.get_executor(), dispatch::delivery(), capacity, output_backlog),
          wiring{
              .outbox = outbox,
              .hello = [] { return connection::HelloParts{{}, {}, {}, "tarvo-test"}; },
              .handle = [this](std::string text) { record(handled, std::move(text)); },
              .terminal_input =
                  [this](wire::Uuid session, std::string bytes) { record(input, session.text() + ":" + bytes); },
              .greeted = [this] { record(greetings, "greeted"); },
              .timing = std::move(timing),
          } {}

    ~ConnectionHarness() {
        io.stop();
        if (thread.joinable()) thread.join();
    }

    runner::Settings settings_for(const tarvo::fake::FakeFactory& factory, std::string token = "runner-token") const {
        return runner::Settings{factory.wsUrl("/runner/connect"), std::move(token), "runner-1", false};
    }

    // Starts one `connect`; `ended` gives its outcome.
    void start_connect(runner::Settings settings) {
        m_settings = std::move(settings);
        m_connect = boost::asio::co_spawn(io, runner::connect("test-host", m_settings, wiring, connected),
                                          boost::asio::use_future);
        thread = std::thread([this] { io.run(); });
    }

    // The outcome of the connection, waiting for it with a deadline; nothing when it did not end.
    std::optional<runner::Ended> ended(std::chrono::milliseconds deadline = 20s) {
        if (!settles("the connection to end", m_connect, deadline)) return std::nullopt;
        return m_connect.get();
    }

    // Starts the connect loop; `loop_done` tells when it returned (only on a replacement).
    void start_loop(runner::Settings settings, runner::Backoff backoff, std::function<void()> disconnected,
                    std::function<void(const runner::Attempt&)> observe) {
        m_loop = boost::asio::co_spawn(io,
                                       runner::connect_loop(runner::Loop{"test-host", std::move(settings), wiring,
                                                                         backoff, std::move(disconnected),
                                                                         std::move(observe)}),
                                       boost::asio::use_future);
        thread = std::thread([this] { io.run(); });
    }

    bool loop_done(std::chrono::milliseconds deadline) {
        if (!settles("the connect loop to return", m_loop, deadline)) return false;
        m_loop.get();
        return true;
    }

    std::vector<std::string> taken(std::vector<std::string>& list) {
        const std::lock_guard lock(mutex);
        return list;
    }

    boost::asio::io_context io;
    connection::Outbox outbox;
    connection::Wiring wiring;
    bool connected = false;
    std::mutex mutex;
    std::vector<std::string> handled, input, greetings;
    std::thread thread;

private:
    void record(std::vector<std::string>& list, std::string entry) {
        const std::lock_guard lock(mutex);
        list.push_back(std::move(entry));
    }

    runner::Settings m_settings;
    std::future<runner::Ended> m_connect;
    std::future<void> m_loop;
};

}  // namespace runner_test
