#include "daemon/Inbound.h"

#include "daemon/Restart.h"
#include "base/Overloaded.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace runner {

void Inbound::operator()(std::string_view text) const {
    auto decoded = protocol::decode(text);
    if (!decoded.message) {
        spdlog::warn("bad message from hub: {}", decoded.error);
        if (auto reply = protocol::undecodable_reply(text, decoded.error)) outbox.emit(std::move(*reply));
        return;
    }
    std::visit(Overloaded{
                   [](protocol::inbound::Unknown&) {},
                   [&](protocol::inbound::RunnerRestart&) {
                       if (restart_refusal) {
                           outbox.emit(protocol::outbound::RunnerRestartStatus{"Can't restart: " + *restart_refusal});
                           return;
                       }
                       spdlog::info("the hub asked for a restart; the service will start this runner again");
                       asio::co_spawn(
                           executor,
                           [delay = restart_delay, exit = exit_process]() -> asio::awaitable<void> {
                               asio::steady_timer timer(co_await asio::this_coro::executor, delay);
                               co_await timer.async_wait(asio::use_awaitable);
                               exit(kRestartStatus);
                           },
                           asio::detached);
                   },
                   [&](auto& message) { route(std::move(message)); },
               },
               *decoded.message);
}

}  // namespace runner
