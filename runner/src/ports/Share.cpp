#include "ports/Share.h"

#include "ports/Run.h"
#include "ports/Tailscale.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace ports {

namespace {

constexpr auto status_limit = 10s;
constexpr auto serve_limit = 20s;

const char* const not_installed = "Tailscale isn't installed on this machine.";

std::string flag(bool https, std::uint16_t port) { return fmt::format("--{}={}", https ? "https" : "http", port); }

asio::awaitable<void> set_shared_task(std::shared_ptr<Watch> watch, std::shared_ptr<connection::Sender> outbox,
                                      std::uint16_t port, bool on, ControlPort control) {
    const auto done = on ? co_await share_port(*watch, port, control) : co_await unshare_port(port);
    if (!done) {
        spdlog::warn("port {}: {}", port, done.error().message());
        outbox->emit(protocol::outbound::PortError{port, done.error().message()});
    } else {
        spdlog::info("{} port {} on the tailnet", on ? "shared" : "stopped sharing", port);
    }
    watch->wake.raise();
}

}  // namespace

asio::awaitable<errors::Result<void>> share_port(const Watch& watch, std::uint16_t port, ControlPort control) {
    if (control && *control == port) co_return errors::Error("it's this machine's control plane.");
    const auto listed = watch.port(port);
    if (!listed) co_return errors::Error("nothing is listening on it.");
    if (!listed->sessionId) co_return errors::Error("it doesn't belong to a session on this machine.");
    if (listed->shared) co_return errors::Result<void>{};
    if (listed->url) co_return errors::Error("it's already reachable on the tailnet.");
    const auto tool = tailscale_cli();
    if (!tool) co_return errors::Error(not_installed);
    const auto state = co_await Tailscale::read();
    if (!state || !state->connected) co_return errors::Error("Tailscale isn't connected on this machine.");
    std::vector<std::string> serve_order{"serve", "--bg", "--yes", flag(state->https, port),
                                         fmt::format("http://127.0.0.1:{}", port)};
    const auto served = co_await run(tool->string(), std::move(serve_order), serve_limit);
    if (!served) co_return served.error();
    co_return errors::Result<void>{};
}

asio::awaitable<errors::Result<void>> unshare_port(std::uint16_t port) {
    const auto tool = tailscale_cli();
    if (!tool) co_return errors::Error(not_installed);
    std::vector<std::string> serve_query{"serve", "status", "--json"};
    const auto status = co_await run(tool->string(), std::move(serve_query), status_limit);
    if (!status) co_return status.error();
    std::vector<Served> handlers;
    for (auto& entry : parse_serve(*status))
        if (entry.target_port == port) handlers.push_back(std::move(entry));
    if (handlers.empty()) co_return errors::Error("it isn't shared.");
    for (const auto& handler : handlers) {
        std::vector<std::string> arguments{"serve", flag(handler.https, handler.listen_port)};
        if (handler.path != "/") arguments.push_back(fmt::format("--set-path={}", handler.path));
        arguments.emplace_back("off");
        const auto withdrawn = co_await run(tool->string(), std::move(arguments), serve_limit);
        if (!withdrawn) co_return withdrawn.error();
    }
    co_return errors::Result<void>{};
}

void set_shared(runtime::TaskGroup& tasks, std::shared_ptr<Watch> watch, std::shared_ptr<connection::Sender> outbox,
                std::uint16_t port, bool on, ControlPort control) {
    tasks.spawn(on ? "sharing a port on the tailnet" : "withdrawing a port from the tailnet",
                set_shared_task(std::move(watch), std::move(outbox), port, on, control));
}

}  // namespace ports
