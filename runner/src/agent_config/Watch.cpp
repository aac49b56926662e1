#include "agent_config/AgentConfig.h"

#include "connection/Sender.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace agent_config {

namespace {

protocol::outbound::Agents advertised(const std::vector<agents::Agent>& list) {
    protocol::outbound::Agents message;
    for (const auto& agent : list) message.agents.push_back(agents::advertised(agent));
    return message;
}

}  // namespace

asio::awaitable<void> watch(std::shared_ptr<connection::Sender> outbox, std::chrono::milliseconds every) {
    const auto file = path();
    if (!file) co_return;
    auto seen = stamp(*file);
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        if (auto now = stamp(*file); now != seen) {
            seen = now;
            auto message = advertised(load_from(*file));
            spdlog::info("{} changed; sending {} agents", file->string(), message.agents.size());
            outbox->emit(std::move(message));
        }
        timer.expires_after(every);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

}  // namespace agent_config
