#include "ports/Hosts.h"

#include "base/Text.h"
#include "runtime/Blocking.h"
#include "tmux/Command.h"

namespace asio = boost::asio;

namespace ports {

namespace {

// The tmux server's own process, asked of the server itself; none when it does not answer.
std::optional<std::uint32_t> tmux_server(const std::shared_ptr<tmux::Tmux>& tmux) {
    if (!tmux) return std::nullopt;
    const auto answer = tmux->run(tmux::Command("display-message").args({"-p", "#{pid}"}));
    unsigned pid = 0;
    if (!answer || !text::parse_u32(text::trim(*answer), pid)) return std::nullopt;
    return pid;
}

}  // namespace

asio::awaitable<Pids> session_hosts(const sessions::Sessions& sessions) {
    Pids hosts;
    for (const auto& session : sessions.list())
        if (session.pid) hosts.insert(*session.pid);
    const auto ask = [tmux = sessions.state()->tmux] { return tmux_server(tmux); };
    const auto server = co_await runtime::blocking(ask);
    if (server) hosts.insert(*server);
    co_return hosts;
}

asio::awaitable<bool> inside_sessions(const sessions::Sessions& sessions, std::uint32_t pid) {
    auto hosts = co_await session_hosts(sessions);
    co_return co_await descends_from(pid, std::move(hosts));
}

}  // namespace ports
