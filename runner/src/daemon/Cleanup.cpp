#include "daemon/Cleanup.h"

#include "runtime/Blocking.h"

namespace asio = boost::asio;

namespace runner {

namespace {

asio::awaitable<void> run_on_pool(Chore chore, std::stop_token stop) {
    auto job = [chore = std::move(chore), stop = std::move(stop)] {
        chore(stop);
        return true;
    };
    co_await runtime::blocking(std::move(job));
}

}  // namespace

Cleanup::Cleanup(asio::any_io_executor executor) : m_tasks(std::move(executor)) {}

bool Cleanup::start(std::string name, Chore chore) {
    return m_tasks.spawn(std::move(name), run_on_pool(std::move(chore), m_stop.get_token()));
}

void Cleanup::cancel() {
    m_stop.request_stop();
    m_tasks.cancel();
}

asio::awaitable<runtime::Stopped> Cleanup::stop(std::chrono::milliseconds grace) {
    m_stop.request_stop();
    co_return co_await m_tasks.stop(grace);
}

}  // namespace runner
