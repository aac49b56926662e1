// The task group that owns the long-lived coroutines: a stop cancels them and waits for them, and gives
// up on one stuck in a wait no cancellation reaches, so the stop still ends within its grace.
#include "Eventually.h"
#include "LogCapture.h"

#include "runtime/TaskGroup.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Waits for a timer far beyond any test; only a cancellation ends it.
asio::awaitable<void> wait_for_ever(std::atomic<int>* unwound) {
    struct Counts {
        std::atomic<int>* unwound;
        ~Counts() { ++*unwound; }
    } counts{unwound};
    asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::hours(24));
    co_await timer.async_wait(asio::use_awaitable);
}

using Release = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

// Turns cancellation off for itself and waits until the test lets it go.
asio::awaitable<void> deaf_until(Release& release) {
    co_await asio::this_coro::reset_cancellation_state(asio::disable_cancellation());
    co_await release.async_receive(asio::use_awaitable);
}

asio::awaitable<void> fail_at_once() {
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    throw std::runtime_error("the disk went away");
}

class Group : public ::testing::Test {
protected:
    runtime::Stopped stop(std::chrono::milliseconds grace) {
        auto stopped = asio::co_spawn(pool, group.stop(grace), asio::use_future);
        EXPECT_EQ(stopped.wait_for(runner_test::kPatience), std::future_status::ready) << "the stop never ended";
        return stopped.get();
    }

    asio::thread_pool pool{2};
    runtime::TaskGroup group{pool.get_executor()};
    std::atomic<int> unwound{0};
};

TEST_F(Group, StopCancelsEveryChildAndWaitsForItsEnd) {
    constexpr int kChildren = 5;
    for (int i = 0; i < kChildren; ++i) ASSERT_TRUE(group.spawn("sleeper " + std::to_string(i), wait_for_ever(&unwound)));
    EXPECT_EQ(group.running(), std::size_t{kChildren});

    const auto stopped = stop(runner_test::kPatience);
    EXPECT_TRUE(stopped.clean()) << stopped.abandoned.size();
    EXPECT_EQ(group.running(), 0u);
    // Every child unwound through its own code before the stop returned.
    EXPECT_EQ(unwound.load(), kChildren);
}

TEST_F(Group, StuckChildIsAbandonedAfterTheGrace) {
    Release release(pool.get_executor(), 1);
    runner_test::LogCapture log;
    ASSERT_TRUE(group.spawn("deaf reporter", deaf_until(release)));
    ASSERT_TRUE(group.spawn("sleeper", wait_for_ever(&unwound)));

    // Long enough for the sleeper to end, which the cancellation asks of it; the deaf child never ends.
    const auto stopped = stop(2s);
    EXPECT_EQ(stopped.abandoned, std::vector<std::string>{"deaf reporter"});
    EXPECT_EQ(unwound.load(), 1);
    EXPECT_NE(log.text().find("warning deaf reporter did not end within 2000 ms of being cancelled"), std::string::npos)
        << log.text();

    EXPECT_TRUE(release.try_send(boost::system::error_code{}));
    EXPECT_TRUE(runner_test::eventually("the released child to end", [&] { return group.running() == 0; }));
}

TEST_F(Group, NothingStartsOnceTheStopHasBegun) {
    const auto stopped = stop(runner_test::kPatience);
    EXPECT_TRUE(stopped.clean());
    std::atomic<bool> ran{false};
    auto late = [&ran]() -> asio::awaitable<void> {
        ran = true;
        co_return;
    };
    EXPECT_FALSE(group.spawn("late", late()));
    EXPECT_TRUE(group.stopping());
    EXPECT_EQ(group.running(), 0u);
    // A round trip through the pool: anything the refused spawn had queued would have run before it.
    asio::post(pool, asio::use_future).get();
    EXPECT_FALSE(ran.load());
}

TEST_F(Group, FailedChildIsLoggedAndNoLongerCounted) {
    runner_test::LogCapture log;
    ASSERT_TRUE(group.spawn("git reporter", fail_at_once()));
    EXPECT_TRUE(runner_test::eventually("the failed child to be counted out", [&] { return group.running() == 0; }));
    EXPECT_NE(log.text().find("error git reporter ended with a failure: the disk went away"), std::string::npos)
        << log.text();
    EXPECT_TRUE(stop(runner_test::kPatience).clean());
}

// Two waits raced with an awaitable operator, both ended by the stop, end the child with a failure that
// holds only cancellations: an ordinary stop, which logs no error.
TEST_F(Group, ACancelledRaceOfTwoWaitsIsNoFailure) {
    runner_test::LogCapture log;
    const auto race = []() -> asio::awaitable<void> {
        using namespace asio::experimental::awaitable_operators;
        const auto executor = co_await asio::this_coro::executor;
        asio::steady_timer one(executor, std::chrono::hours(24));
        asio::steady_timer other(executor, std::chrono::hours(24));
        co_await (one.async_wait(asio::use_awaitable) || other.async_wait(asio::use_awaitable));
    };
    ASSERT_TRUE(group.spawn("the connection", race()));
    EXPECT_TRUE(stop(runner_test::kPatience).clean());
    EXPECT_EQ(log.text().find("error"), std::string::npos) << log.text();
}

TEST_F(Group, ChildrenStartedFromManyThreadsAreAllStopped) {
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> starters;
    for (int t = 0; t < kThreads; ++t)
        starters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                group.spawn("child " + std::to_string(t) + "." + std::to_string(i), wait_for_ever(&unwound));
        });
    const auto stopped = stop(runner_test::kPatience);
    for (auto& starter : starters) starter.join();
    EXPECT_TRUE(stopped.clean());
    // Each child either ran and was cancelled or was refused because the stop had begun; none is left.
    EXPECT_TRUE(runner_test::eventually("every started child to end", [&] { return group.running() == 0; }));
}

}  // namespace
