#include "update/Routes.h"


#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace update::routes {

namespace {

namespace asio = boost::asio;

asio::awaitable<void> stop_after(std::chrono::milliseconds delay, std::function<void(int)> stop) {
    asio::steady_timer timer(co_await asio::this_coro::executor, delay);
    co_await timer.async_wait(asio::use_awaitable);
    stop(kRestartStatus);
}

}  // namespace

void restart(const Needs& shared, in::RunnerRestart) {
    const Restart& restart = *shared.restart;
    if (restart.refusal) {
        std::string message = "Can't restart: ";
        message += *restart.refusal;
        shared.outbox->emit(protocol::outbound::RunnerRestartStatus{std::move(message)});
        return;
    }
    spdlog::info("the hub asked for a restart; the service will start this runner again");
    shared.tasks->spawn("the restart", stop_after(restart.delay, restart.stop));
}

void update(const Needs& shared, in::RunnerUpdate m) {
    if (!shared.updater) {
        shared.outbox->emit(protocol::outbound::update_status(protocol::UpdateState::failed, std::move(m.version),
                                                              "this runner doesn't update itself"));
        return;
    }
    shared.updater->requested(std::move(m.version));
}

}  // namespace update::routes
