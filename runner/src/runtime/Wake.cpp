#include "runtime/Wake.h"

#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

namespace runtime {

// Both outcomes are looked at, not only the first: when the period runs out in the turn a raise arrives,
// the receive can complete after the timer did. That raise was taken off the channel, and dropping it
// would leave the flag set, so that no later raise were ever sent again.
asio::awaitable<bool> Wake::wait(std::chrono::steady_clock::duration period) {
    asio::steady_timer timer(co_await asio::this_coro::executor, period);
    const auto [order, receive_failed, timer_failed] =
        co_await asio::experimental::make_parallel_group(m_raised.async_receive(asio::deferred),
                                                         timer.async_wait(asio::deferred))
            .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
    if (receive_failed) co_return false;
    received();
    co_return true;
}

asio::awaitable<void> Wake::raised() {
    co_await m_raised.async_receive(asio::use_awaitable);
    received();
}

}  // namespace runtime
