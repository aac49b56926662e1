#pragma once
// runtime::Wake: a signal of one permit, raised from anywhere and awaited by one waiter at a time. Raising it
// never blocks; raised while nobody waits it is kept (once: several raises collapse into one) and ends the
// next wait at once. It ends a reporter's wait between its cycles early, rings the outbound channel's
// doorbell, tells a stop that a child ended and a sign-in that it must stop.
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

    // From any thread. Sent, not tried: once a wait was cancelled (its period ran out, its owner stopped) the
    // channel refuses a try_send even with room in its buffer, and the raise would be lost to the next wait.
    // The flag keeps one raise in flight at most, so a send never waits for room.
    void raise() {
        if (!m_in_flight.exchange(true)) m_raised.async_send(boost::system::error_code{}, boost::asio::detached);
    }
    // Waits until the wake is raised (true) or `period` has passed (false). A raise taken in the same turn
    // as the period ran out counts as raised: it is never taken and dropped.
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
