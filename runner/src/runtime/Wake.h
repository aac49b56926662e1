#pragma once
// runtime::Wake: ends a reporter's wait between its cycles early. Raising it never blocks; raised while
// nobody waits it is kept (once: several raises collapse into one) and ends the next wait at once.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <chrono>

namespace runtime {

class Wake {
public:
    explicit Wake(boost::asio::any_io_executor executor) : m_raised(std::move(executor), 1) {}

    // From any thread.
    void raise() { m_raised.try_send(boost::system::error_code{}); }
    // Waits until the wake is raised (true) or `period` has passed (false).
    boost::asio::awaitable<bool> wait(std::chrono::steady_clock::duration period);
    // Waits until the wake is raised.
    boost::asio::awaitable<void> raised();

private:
    boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> m_raised;
};

}  // namespace runtime
