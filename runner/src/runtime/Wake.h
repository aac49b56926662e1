#pragma once
// runtime::Wake: ends a reporter's wait between its cycles early. Raising it never blocks; raised while
// nobody waits it is kept (once: several raises collapse into one) and ends the next wait at once.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <atomic>
#include <chrono>

namespace runtime {

class Wake {
public:
    explicit Wake(boost::asio::any_io_executor executor) : m_raised(std::move(executor), 1) {}

    // From any thread. Sent, not tried: once a wait was cancelled (its period ran out) the channel refuses
    // a try_send even with room in its buffer, and the raise would be lost until a period later. The flag
    // keeps one raise in flight at most, so a send never waits for room.
    void raise() {
        if (!m_in_flight.exchange(true)) m_raised.async_send(boost::system::error_code{}, boost::asio::detached);
    }
    // Waits until the wake is raised (true) or `period` has passed (false).
    boost::asio::awaitable<bool> wait(std::chrono::steady_clock::duration period);
    // Waits until the wake is raised.
    boost::asio::awaitable<void> raised();

private:
    // A raise while one is in flight is that same raise; once it is received, the next is sent again.
    void received() { m_in_flight.store(false); }

    std::atomic<bool> m_in_flight{false};
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> m_raised;
};

}  // namespace runtime
