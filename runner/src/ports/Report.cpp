#include "ports/Report.h"

#include "ports/Proc.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <unistd.h>

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace ports {

namespace {

constexpr auto round_interval = 5s;
constexpr auto tailscale_age = 15s;
constexpr auto resend_after = 60s;

// One look at the machine: the listeners worth reporting, their processes' folders and the process tree.
struct Machine {
    std::vector<Listener> listeners;
    std::map<std::uint32_t, std::string> cwds;
    Parents parents;
};

Machine read_machine(proc::Seen& seen, const proc::Source& source) {
    Machine machine;
    machine.listeners = dedupe(proc::listening(seen, source), static_cast<std::uint32_t>(::getpid()));
    // A server holds many ports, a listener each: its folder and its parents are read once.
    std::vector<std::uint32_t> pids;
    for (const auto& listener : machine.listeners) pids.push_back(listener.pid);
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    if (!seen.unchanged || pids != seen.placed) {
        seen.cwds = proc::working_folders(pids, source);
        seen.parents = proc::ancestry(pids, source);
        seen.placed = std::move(pids);
    }
    machine.cwds = seen.cwds;
    machine.parents = seen.parents;
    return machine;
}

SessionPids session_pids(const sessions::Sessions& sessions) {
    SessionPids out;
    for (const auto& session : sessions.list()) out.emplace_back(session.pid, session.id);
    return out;
}

}  // namespace

asio::awaitable<Report> scan(const sessions::Sessions& sessions, const std::optional<Tailscale>& tailscale,
                             proc::Source source) {
    proc::Seen fresh;
    co_return co_await scan(sessions, tailscale, fresh, std::move(source));
}

asio::awaitable<Report> scan(const sessions::Sessions& sessions, const std::optional<Tailscale>& tailscale,
                             proc::Seen& seen, proc::Source source) {
    // /proc is read on the blocking pool; the round waits for it, so `seen` is touched by one thread at a time.
    const auto read = [&seen, source = std::move(source)] { return read_machine(seen, source); };
    const auto machine = co_await runtime::blocking(read);
    co_return build(machine.listeners, machine.parents, machine.cwds, session_pids(sessions), tailscale);
}

asio::awaitable<void> report(sessions::Sessions sessions, std::shared_ptr<Watch> watch,
                             std::shared_ptr<connection::Sender> outbox) {
    using clock = std::chrono::steady_clock;
    std::optional<Tailscale> tailscale;
    std::optional<clock::time_point> tailscale_read;
    std::optional<Report> last_sent;
    proc::Seen seen;
    auto sent_at = clock::now();
    bool woken = false;
    for (;;) {
        if (woken || !tailscale_read || clock::now() - *tailscale_read >= tailscale_age) {
            tailscale = co_await Tailscale::read();
            tailscale_read = clock::now();
        }
        auto round = co_await scan(sessions, tailscale, seen);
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
