#include "ports/Report.h"

#include "ports/Run.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace ports {

namespace {

constexpr auto round_interval = 5s;
constexpr auto tailscale_age = 15s;
constexpr auto resend_after = 60s;
constexpr auto listing_limit = 10s;

// Working directories from /proc where there is one, else from lsof.
asio::awaitable<std::map<std::uint32_t, std::string>> working_directories(const std::vector<Listener>& listeners) {
    std::vector<std::uint32_t> pids;
    for (const auto& listener : listeners) pids.push_back(listener.pid);
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    std::map<std::uint32_t, std::string> cwds;
    if (pids.empty()) co_return cwds;
    std::error_code error;
    if (std::filesystem::exists("/proc/self/cwd", error)) {
        for (const auto pid : pids) {
            auto cwd = std::filesystem::read_symlink(fmt::format("/proc/{}/cwd", pid), error);
            if (!error) cwds[pid] = cwd.string();
        }
        co_return cwds;
    }
    // Named first: GCC 12 miscompiles braced lists inside a coroutine's await expressions.
    std::vector<std::string> cwd_listing{"-a", "-p", fmt::format("{}", fmt::join(pids, ",")), "-d", "cwd", "-Fpn"};
    const auto listed = co_await run("lsof", std::move(cwd_listing), listing_limit);
    if (listed) cwds = parse_lsof_cwd(*listed);
    co_return cwds;
}

SessionPids session_pids(const sessions::Sessions& sessions) {
    SessionPids out;
    for (const auto& session : sessions.list()) out.emplace_back(session.pid, session.id);
    return out;
}

}  // namespace

asio::awaitable<Report> scan(const sessions::Sessions& sessions, const std::optional<Tailscale>& tailscale) {
    // Listening TCP sockets, numeric, with their processes, without the header line.
    std::vector<std::string> socket_listing{"-H", "-t", "-l", "-n", "-p"};
    const auto listed = co_await run("ss", std::move(socket_listing), listing_limit);
    const auto listeners = dedupe(listed ? parse_ss(*listed) : std::vector<Listener>{}, static_cast<std::uint32_t>(::getpid()));
    const auto cwds = co_await working_directories(listeners);
    const auto tree = co_await parents();
    co_return build(listeners, tree, cwds, session_pids(sessions), tailscale);
}

asio::awaitable<void> report(sessions::Sessions sessions, std::shared_ptr<Watch> watch,
                             std::shared_ptr<connection::Sender> outbox) {
    using clock = std::chrono::steady_clock;
    std::optional<Tailscale> tailscale;
    std::optional<clock::time_point> tailscale_read;
    std::optional<Report> last_sent;
    auto sent_at = clock::now();
    bool woken = false;
    for (;;) {
        if (woken || !tailscale_read || clock::now() - *tailscale_read >= tailscale_age) {
            tailscale = co_await Tailscale::read();
            tailscale_read = clock::now();
        }
        auto round = co_await scan(sessions, tailscale);
        const bool resend = watch->take_resend();
        if (resend || !last_sent || clock::now() - sent_at >= resend_after || round != *last_sent) {
            outbox->emit(protocol::outbound::Ports{round});
            last_sent = round;
            sent_at = clock::now();
        }
        watch->store(std::move(round));
        woken = co_await watch->wake.wait(round_interval);
    }
}

}  // namespace ports
