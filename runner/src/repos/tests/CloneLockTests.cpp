// The clone lock: holders in turn, in the order they asked, and a waiter that gives up passes nothing wrong on.
#include "Support.h"
#include "repos/Cloning.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace {

namespace asio = boost::asio;

asio::awaitable<void> hold_briefly(repos::CloneLock& lock, std::vector<std::string>& log, std::string name) {
    auto held = co_await lock.acquire();
    log.push_back(name + " in");
    asio::steady_timer pause(co_await asio::this_coro::executor, std::chrono::milliseconds(5));
    co_await pause.async_wait(asio::use_awaitable);
    log.push_back(name + " out");
}

TEST(CloneLock, HoldersTakeTurnsInTheOrderTheyAsked) {
    repos::CloneLock lock;
    asio::io_context io;
    std::vector<std::string> log;
    for (const char* name : {"a", "b", "c"}) asio::co_spawn(io, hold_briefly(lock, log, name), asio::detached);
    io.run();
    EXPECT_EQ(log, (std::vector<std::string>{"a in", "a out", "b in", "b out", "c in", "c out"}));
    EXPECT_FALSE(lock.held());
}

TEST(CloneLock, AnAbandonedWaiterNeitherKeepsNorLosesTheLock) {
    repos::CloneLock lock;
    std::vector<std::string> log;
    {
        asio::io_context io;
        asio::co_spawn(io, hold_briefly(lock, log, "a"), asio::detached);
        asio::co_spawn(io, hold_briefly(lock, log, "b"), asio::detached);
        io.run_one();
        // The io_context goes with both coroutines in it: "a" holding, "b" queued.
    }
    EXPECT_FALSE(lock.held());
    asio::io_context io;
    asio::co_spawn(io, hold_briefly(lock, log, "c"), asio::detached);
    io.run();
    EXPECT_EQ(log.back(), "c out");
    EXPECT_FALSE(lock.held());
}

}  // namespace
