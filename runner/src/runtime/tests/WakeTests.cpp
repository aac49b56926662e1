// The wake that ends a reporter's wait between its cycles early: a raise is kept for the next wait
// whatever ended the one before, so no raise is lost.
#include "runtime/Wake.h"

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Runs `body` on an io_context of its own to its end.
template <class Body>
auto run(Body body) {
    asio::io_context io;
    auto result = asio::co_spawn(io, body(io), asio::use_future);
    io.run();
    return result.get();
}

TEST(Wake, ARaiseBeforeAWaitEndsItAtOnce) {
    EXPECT_TRUE(run([](asio::io_context& io) -> asio::awaitable<bool> {
        runtime::Wake wake(io.get_executor());
        wake.raise();
        wake.raise();
        const bool first = co_await wake.wait(10s);
        const bool second = co_await wake.wait(1ms);
        co_return first && !second;
    }));
}

// A wait that ran out of time leaves the channel as a cancelled receive does; the raise after it must
// still end the next wait rather than be dropped until a period later.
TEST(Wake, ARaiseAfterAWaitRanOutIsKept) {
    EXPECT_TRUE(run([](asio::io_context& io) -> asio::awaitable<bool> {
        runtime::Wake wake(io.get_executor());
        const bool timed_out = !co_await wake.wait(1ms);
        wake.raise();
        const bool raised = co_await wake.wait(10s);
        co_return timed_out && raised;
    }));
}

// Raised from another thread all along while waits run out at once: now and then a raise completes the
// receive in the turn the period ran out. Such a raise must count, else the wake stays marked as raised
// for ever and no later raise is sent: the last wait below would sleep through its raise.
TEST(Wake, ARaiseMeetingTheEndOfAPeriodIsNeverLost) {
    EXPECT_TRUE(run([](asio::io_context& io) -> asio::awaitable<bool> {
        runtime::Wake wake(io.get_executor());
        std::atomic<bool> raising{true};
        std::jthread raiser([&] {
            while (raising.load()) wake.raise();
        });
        for (int round = 0; round < 20'000; ++round) co_await wake.wait(0ms);
        raising.store(false);
        raiser.join();
        while (co_await wake.wait(0ms)) {
        }
        wake.raise();
        co_return co_await wake.wait(10s);
    }));
}

}  // namespace
