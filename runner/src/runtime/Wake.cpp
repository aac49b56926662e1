#include "runtime/Wake.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace runtime {

asio::awaitable<bool> Wake::wait(std::chrono::steady_clock::duration period) {
    asio::steady_timer timer(co_await asio::this_coro::executor, period);
    const auto ended = co_await (m_raised.async_receive(asio::as_tuple(asio::use_awaitable)) ||
                                 timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    if (ended.index() != 0) co_return false;
    received();
    co_return true;
}

asio::awaitable<void> Wake::raised() {
    co_await m_raised.async_receive(asio::use_awaitable);
    received();
}

}  // namespace runtime
