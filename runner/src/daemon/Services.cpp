#include "daemon/Services.h"

#include "costs/Report.h"
#include "health/Report.h"
#include "thumbs/Report.h"
#include "usage/Reporter.h"
#include "update/Restart.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

namespace runner {

namespace {

dispatch::Shared shared_state(const asio::any_io_executor& executor, sessions::Sessions sessions,
                              std::optional<std::string> restart_refusal, Services& services) {
    dispatch::Shared shared{executor, std::move(sessions)};
    shared.restart = std::make_shared<update::Restart>(
        update::Restart{std::move(restart_refusal), std::chrono::milliseconds(300), [&services](int status) {
                            services.end(status);
                        }});
    return shared;
}

// The reporters hold what they report on for as long as they run.
asio::awaitable<void> report_health(std::function<void(protocol::Outbound)> emit, std::shared_ptr<runtime::Wake> wake,
                                    std::shared_ptr<capabilities::Current> capabilities) {
    co_await health::report(std::move(emit), *wake, *capabilities);
}

asio::awaitable<void> report_capabilities(std::shared_ptr<capabilities::Current> current,
                                          std::function<void(protocol::Outbound)> emit) {
    co_await capabilities::report(*current, std::move(emit));
}

void add(runtime::Stopped& all, runtime::Stopped part) {
    all.abandoned.insert(all.abandoned.end(), part.abandoned.begin(), part.abandoned.end());
}

}  // namespace

Services::Services(asio::any_io_executor executor, asio::any_io_executor connection_executor,
                   sessions::Sessions sessions, std::optional<std::string> restart_refusal)
    : m_shared(shared_state(executor, std::move(sessions), std::move(restart_refusal), *this)),
      m_reporters(executor),
      m_connection(std::move(connection_executor)),
      m_ending(executor, 1) {}

void Services::start() {
    const auto& sessions = m_shared.sessions;
    sessions.spawn("the exit watcher", sessions.watch_exits());
    m_reporters.spawn("the git reporter", git::report(sessions, m_git));
    m_reporters.spawn("the thumbnail reporter", thumbs::report(sessions, *m_shared.thumbs));
    const auto emit = [sessions](protocol::Outbound message) { sessions.emit(std::move(message)); };
    m_reporters.spawn("the usage reporter", usage::report(m_shared.usage, emit));
    m_reporters.spawn("the cost reporter", costs::report(sessions, emit));
    m_reporters.spawn("the health reporter", report_health(emit, m_shared.health_wake, m_shared.capabilities));
}

void Services::report_capabilities() {
    const auto emit = [sessions = m_shared.sessions](protocol::Outbound message) { sessions.emit(std::move(message)); };
    m_reporters.spawn("the capability reporter", runner::report_capabilities(m_shared.capabilities, emit));
}

void Services::connect(Loop loop) {
    auto run = [](Loop connection, Services& services) -> asio::awaitable<void> {
        co_await connect_loop(std::move(connection));
        services.end(0);
    };
    m_connection.spawn("the connection", run(std::move(loop), *this));
}

void Services::end(int status) { m_ending.try_send(boost::system::error_code{}, status); }

asio::awaitable<int> Services::ended() {
    const auto [error, status] = co_await m_ending.async_receive(asio::as_tuple(asio::use_awaitable));
    co_return status;
}

asio::awaitable<runtime::Stopped> Services::stop(std::chrono::milliseconds grace) {
    const auto deadline = std::chrono::steady_clock::now() + grace;
    const auto left = [deadline] {
        const auto now = std::chrono::steady_clock::now();
        return now < deadline ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                              : std::chrono::milliseconds(0);
    };
    // Everything is cancelled at once, in order, before any wait: a part that is stuck costs the others
    // none of their time.
    m_connection.cancel();
    m_shared.tasks->cancel();
    m_reporters.cancel();
    m_shared.sessions.cancel();
    runtime::Stopped all;
    add(all, co_await m_connection.stop(left()));
    add(all, co_await m_shared.tasks->stop(left()));
    add(all, co_await m_reporters.stop(left()));
    add(all, co_await m_shared.sessions.stop(left()));
    co_return all;
}

}  // namespace runner
