// The daemon's services: a stop ends the daemon's own work in order and within its grace, even when a
// piece of it is stuck, and leaves the agent sessions running in the tmux server.
#include "Eventually.h"
#include "LogCapture.h"
#include "TmuxRegistry.h"

#include "daemon/Services.h"

#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stop_token>

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using runner_test::eventually;
using runner_test::kPatience;

using Release = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

// A request that turns cancellation off and waits until the test lets it go.
asio::awaitable<void> deaf_until(Release& release) {
    co_await asio::this_coro::reset_cancellation_state(asio::disable_cancellation());
    co_await release.async_receive(asio::use_awaitable);
}

class DaemonServices : public runner_test::TmuxRegistry {
protected:
    void SetUp() override {
        TmuxRegistry::SetUp();
        if (HasFatalFailure()) return;
        make();
        services.emplace(io.get_executor(), asio::make_strand(io.get_executor()), sink.outbound(), *registry,
                         std::nullopt, std::nullopt);
    }
    // Stopped again whatever the test did, so that no work of the services outlives the test's loop.
    void TearDown() override {
        if (services) stop(kPatience);
        services.reset();
        TmuxRegistry::TearDown();
    }

    runtime::Stopped stop(std::chrono::milliseconds grace,
                          runner::Services::Parting parting = runner::Services::Parting::drop) {
        auto stopped = asio::co_spawn(io, services->stop(grace, parting), asio::use_future);
        EXPECT_EQ(stopped.wait_for(kPatience), std::future_status::ready) << "the stop never ended";
        return stopped.get();
    }

    // Opens a session whose agent prints a line and then waits, and returns once the line is on screen.
    wire::Uuid open_waiting() {
        stand_in("claude", std::string("echo agent-ready; ") + runner_test::kStayUntilEnded);
        sessions::OpenRequest request;
        request.agent = "claude";
        request.cwd = "~";
        request.id = wire::Uuid::v4();
        auto opened = registry->open(request);
        EXPECT_TRUE(opened) << opened.error().chain();
        EXPECT_TRUE(eventually("the agent's first line", [&] {
            const auto text = registry->capture(request.id, 5);
            return text && text->find("agent-ready") != std::string::npos;
        }));
        return request.id;
    }

    std::optional<runner::Services> services;
};

TEST_F(DaemonServices, StopLeavesTheAgentSessionsRunning) {
    const auto id = open_waiting();
    services->start();
    // A replay waits a moment before it reads the pane, in the session table's own tasks.
    registry->replay(id, "nonce");

    const auto stopped = stop(kPatience);
    EXPECT_TRUE(stopped.clean()) << stopped.abandoned.size();
    EXPECT_TRUE(server->run(tmux::Command("has-session").args({"-t", tmux::session_name(id)})));
    EXPECT_TRUE(registry->is_live(id));
    // Nothing is said about the session: to the factory it goes on, under the next runner.
    EXPECT_TRUE(sink.all<wire::message::SessionEnded>().empty());
    EXPECT_TRUE(sink.all<wire::message::SessionError>().empty());
    // The stopped table starts nothing more.
    EXPECT_FALSE(registry->spawn("late", []() -> asio::awaitable<void> { co_return; }()));
}

// A stop signal lets a request in flight (a push, say) end by itself and queue its answer before the
// connection goes; one that does not end in that time is cut.
TEST_F(DaemonServices, AStopSignalLetsARequestInFlightAnswer) {
    services->start();
    const auto answer_soon = [](std::shared_ptr<connection::Sender> outbox) -> asio::awaitable<void> {
        asio::steady_timer work(co_await asio::this_coro::executor, 200ms);
        co_await work.async_wait(asio::use_awaitable);
        outbox->emit(wire::message::SessionError{"s", "pushed"});
    };
    ASSERT_TRUE(services->shared().tasks->spawn("a push", answer_soon(services->shared().outbox)));
    std::atomic<int> unwound{0};
    const auto endless = [](std::atomic<int>* unwound) -> asio::awaitable<void> {
        struct Counts {
            std::atomic<int>* unwound;
            ~Counts() { ++*unwound; }
        } counts{unwound};
        asio::steady_timer never(co_await asio::this_coro::executor, std::chrono::hours(24));
        co_await never.async_wait(asio::use_awaitable);
    };
    ASSERT_TRUE(services->shared().tasks->spawn("a hung request", endless(&unwound)));
    const auto stopped = stop(kPatience, runner::Services::Parting::leave);
    EXPECT_TRUE(stopped.clean()) << stopped.abandoned.size();
    ASSERT_EQ(sink.all<wire::message::SessionError>().size(), 1u);
    EXPECT_EQ(sink.all<wire::message::SessionError>()[0].message, "pushed");
    EXPECT_EQ(unwound.load(), 1);
}

TEST_F(DaemonServices, StuckWorkIsLeftBehindWhenTheGraceEnds) {
    services->start();
    Release release(io.get_executor(), 1);
    ASSERT_TRUE(services->shared().tasks->spawn("a stuck request", deaf_until(release)));
    runner_test::LogCapture log;

    // Long enough for everything else to end, which the cancellation asks of it; the request never ends.
    const auto stopped = stop(2s);
    EXPECT_EQ(stopped.abandoned, std::vector<std::string>{"a stuck request"});
    EXPECT_NE(log.text().find("warning a stuck request did not end within"), std::string::npos) << log.text();
    // Everything else of the daemon ended.
    EXPECT_EQ(registry->state()->tasks->running(), 0u);

    EXPECT_TRUE(release.try_send(boost::system::error_code{}));
    EXPECT_TRUE(eventually("the released request to end", [&] { return services->shared().tasks->running() == 0; }));
}

TEST_F(DaemonServices, AStopDuringTheStartUpCleanUpEndsIt) {
    services->start();
    std::atomic<bool> began{false};
    std::atomic<bool> saw_stop{false};
    std::mutex mutex;
    std::condition_variable_any never;
    // A clean-up with more to do than the stop leaves it: it goes on until it is asked to end.
    ASSERT_TRUE(services->cleanup().start("a long clean-up", [&](std::stop_token stop) {
        began = true;
        std::unique_lock lock(mutex);
        never.wait(lock, stop, [] { return false; });
        saw_stop = stop.stop_requested();
    }));
    ASSERT_TRUE(eventually("the clean-up to begin", [&] { return began.load(); }));

    const auto stopped = stop(kPatience);
    EXPECT_TRUE(stopped.clean()) << stopped.abandoned.size();
    EXPECT_TRUE(saw_stop);
    EXPECT_EQ(services->cleanup().running(), 0u);
    // Nothing starts behind the stop's back.
    EXPECT_FALSE(services->cleanup().start("late", [](std::stop_token) {}));
}

TEST_F(DaemonServices, ACleanUpThatIgnoresTheStopIsLeftBehindWhenTheGraceEnds) {
    services->start();
    std::promise<void> release;
    auto released = release.get_future().share();
    ASSERT_TRUE(services->cleanup().start("a stuck clean-up", [released](std::stop_token) { released.wait(); }));

    const auto stopped = stop(2s);
    EXPECT_EQ(stopped.abandoned, std::vector<std::string>{"a stuck clean-up"});
    EXPECT_EQ(registry->state()->tasks->running(), 0u);

    release.set_value();
    EXPECT_TRUE(eventually("the released clean-up to end", [&] { return services->cleanup().running() == 0; }));
}

TEST_F(DaemonServices, TheFirstStatusAskedForWins) {
    services->end(75);
    services->end(0);
    auto ended = asio::co_spawn(io, services->ended(), asio::use_future);
    ASSERT_EQ(ended.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(ended.get(), 75);
    EXPECT_TRUE(stop(kPatience).clean());
}

}  // namespace
