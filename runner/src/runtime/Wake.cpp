#include "runtime/Wake.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace runtime {

namespace {

// Receives a raise and says so in `taken`, also when the wait it belongs to has been decided meanwhile.
asio::awaitable<void> take(asio::experimental::concurrent_channel<void(boost::system::error_code)>& raised,
                           bool& taken) {
    const auto [error] = co_await raised.async_receive(asio::as_tuple(asio::use_awaitable));
    taken = !error;
}

}  // namespace

// The receive is looked at however the race ended: when the period runs out in the turn a raise arrives,
// the receive can complete after the timer did. That raise was taken off the channel, and dropping it
// would leave the flag set, so that no later raise were ever sent again.
asio::awaitable<bool> Wake::wait(std::chrono::steady_clock::duration period) {
    asio::steady_timer timer(co_await asio::this_coro::executor, period);
    bool taken = false;
    co_await (take(m_raised, taken) || timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    if (!taken) co_return false;
    received();
    co_return true;
}

asio::awaitable<void> Wake::raised() {
    co_await m_raised.async_receive(asio::use_awaitable);
    received();
}

}  // namespace runtime
