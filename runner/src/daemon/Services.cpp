#include "daemon/Services.h"

#include "agent_config/AgentConfig.h"
#include "agent_sessions/AgentSessions.h"
#include "cost_report/Report.h"
#include "costs/Readings.h"
#include "health/Report.h"
#include "hook_socket/Listen.h"
#include "images/Sweep.h"
#include "ports/Hosts.h"
#include "ports/Report.h"
#include "proof/Sweep.h"
#include "repos/Report.h"
#include "repos/Sweep.h"
#include "secrets/Serve.h"
#include "thumbs/Report.h"
#include "update/Restart.h"
#include "usage/Claude.h"
#include "usage/Reporter.h"
#include "worktrees/Report.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;

namespace runner {

namespace {

dispatch::Shared shared_state(const asio::any_io_executor& executor, std::shared_ptr<connection::Sender> outbox,
                              sessions::Sessions sessions, std::optional<std::string> restart_refusal,
                              std::optional<proof::Origin> origin, Services& services) {
    dispatch::Shared shared{executor, std::move(outbox), std::move(sessions)};
    if (origin) shared.proxy->set_control_url(origin->base);
    shared.origin = std::move(origin);
    shared.restart = std::make_shared<update::Restart>(
        update::Restart{std::move(restart_refusal), std::chrono::milliseconds(300), [&services](int status) {
                            services.end(status);
                        }});
    return shared;
}

// Waits until no task of the group runs, or until the time is up.
asio::awaitable<void> settle(const runtime::TaskGroup& tasks, std::chrono::steady_clock::duration most) {
    const auto deadline = std::chrono::steady_clock::now() + most;
    asio::steady_timer timer(co_await asio::this_coro::executor);
    while (tasks.running() > 0 && std::chrono::steady_clock::now() < deadline) {
        timer.expires_after(std::chrono::milliseconds(20));
        co_await timer.async_wait(asio::use_awaitable);
    }
}

// Waits until no request is being worked on, or until the time is up.
asio::awaitable<void> settle(std::shared_ptr<runtime::TaskGroup> tasks, std::chrono::steady_clock::duration most) {
    co_await settle(*tasks, most);
}

// The reporters hold what they report on for as long as they run.
asio::awaitable<void> report_health(std::function<void(protocol::Outbound)> emit, std::shared_ptr<runtime::Wake> wake,
                                    std::shared_ptr<capabilities::Current> capabilities) {
    co_await health::report(std::move(emit), *wake, *capabilities);
}

asio::awaitable<void> report_capabilities(std::shared_ptr<capabilities::Current> current,
                                          std::function<void(protocol::Outbound)> emit) {
    co_await capabilities::report(*current, std::move(emit));
}

std::function<std::vector<std::string>()> session_folders(sessions::Sessions sessions) {
    return [sessions = std::move(sessions)] {
        std::vector<std::string> folders;
        for (const auto& session : sessions.list()) folders.push_back(session.cwd);
        return folders;
    };
}

void add(runtime::Stopped& all, runtime::Stopped part) {
    all.abandoned.insert(all.abandoned.end(), part.abandoned.begin(), part.abandoned.end());
}

// The hook socket for the daemon's whole life; when it cannot be served the daemon goes on without it.
// What the hook socket serves besides the agents' hook events: their tool calls, which go to the factory,
// and Claude's status-line readings of plan usage and session costs.
hooks::Served hook_requests(const dispatch::Shared& shared) {
    hooks::Served served;
    served.kinds["mcp"] = [shared](boost::json::value call,
                                   hooks::Peer) -> asio::awaitable<std::optional<boost::json::value>> {
        co_return boost::json::value(
            co_await shared.tool_calls->forward(shared.sessions, shared.outbox, shared.origin, std::move(call)));
    };
    const auto costs = shared.sessions.state()->costs;
    served.kinds["usage"] = [usage = shared.usage, costs](boost::json::value reading,
                                                          hooks::Peer) -> asio::awaitable<std::optional<boost::json::value>> {
        usage::observe_claude(*usage, reading);
        costs::observe_claude(*costs, reading);
        co_return std::nullopt;
    };
    served.locks = shared.locks;
    served.kinds["secrets"] = [shared](boost::json::value question,
                                       hooks::Peer peer) -> asio::awaitable<std::optional<boost::json::value>> {
        const secrets::Inside inside = [sessions = shared.sessions](std::uint32_t pid) {
            return ports::inside_sessions(sessions, pid);
        };
        secrets::Send send = [outbox = shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
        co_return boost::json::value(co_await secrets::serve_peer(peer.pid, inside, question,
                                                                  shared.tool_calls->connected(), *shared.secrets,
                                                                  std::move(send)));
    };
    served.codex_event = [usage = shared.usage, costs] {
        usage->codex_active();
        costs->wake.raise();
    };
    return served;
}

asio::awaitable<void> serve_hooks(sessions::Sessions sessions, hooks::Served served) {
    const auto socket = sessions.state()->hooks->socket;
    const auto ended = co_await hooks::listen(socket, std::move(sessions), std::move(served));
    if (!ended) spdlog::warn("status hooks are off: {}", ended.error().chain());
}

}  // namespace

Services::Services(asio::any_io_executor executor, asio::any_io_executor connection_executor,
                   std::shared_ptr<connection::Sender> outbox, sessions::Sessions sessions,
                   std::optional<std::string> restart_refusal, std::optional<proof::Origin> origin)
    : m_shared(shared_state(executor, std::move(outbox), std::move(sessions), std::move(restart_refusal),
                            std::move(origin), *this)),
      m_reporters(executor),
      m_cleanup(executor),
      m_connection(connection_executor),
      m_leaving(std::make_shared<connection::Leaving>(std::move(connection_executor))),
      m_ending(executor, 1) {}

void Services::updates(autoupdate::Setup setup) {
    autoupdate::Daemon daemon{
        [outbox = m_shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); },
        [tasks = m_shared.tasks](std::chrono::steady_clock::duration most) { return settle(tasks, most); },
        [this](int status) { end(status); },
    };
    m_shared.updater = std::make_shared<autoupdate::AutoUpdate>(std::move(setup), std::move(daemon), m_reporters);
}

void Services::start() {
    const auto& sessions = m_shared.sessions;
    if (m_shared.updater) m_shared.updater->start();
    sessions.spawn("the exit watcher", sessions.watch_exits());
    if (sessions.state()->hooks) m_reporters.spawn("the hook socket", serve_hooks(sessions, hook_requests(m_shared)));
    m_reporters.spawn("the ports watcher", ports::report(sessions, m_shared.port_watch, m_shared.outbox));
    m_reporters.spawn("the git reporter", git::report(sessions, m_shared.outbox, m_git));
    m_reporters.spawn("the thumbnail reporter", thumbs::report(sessions, m_shared.outbox, *m_shared.thumbs));
    m_cleanup.start("the sweep of stale conversation records",
                    [](std::stop_token stop) { agent_sessions::sweep(std::nullopt, std::move(stop)); });
    m_reporters.spawn("the agents.toml watcher", agent_config::watch(m_shared.outbox));
    m_reporters.spawn("the proof folder sweep", proof::sweep_daily());
    m_reporters.spawn("the sweep of old task images", images::sweep_daily());
    const auto emit = [outbox = m_shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    m_reporters.spawn("the usage reporter", usage::report(m_shared.usage, emit));
    m_reporters.spawn("the cost reporter", costs::report(sessions, emit));
    m_reporters.spawn("the health reporter", report_health(emit, m_shared.health_wake, m_shared.capabilities));
    m_reporters.spawn("the worktree reporter", worktrees::report(session_folders(sessions), emit, m_shared.worktrees));
    m_reporters.spawn("the repository reporter", repos::report(m_shared.repos, emit));
    m_reporters.spawn("the sweep of unused clones", repos::sweep(sessions, m_shared.repos, m_shared.cloning));
}

void Services::report_capabilities() {
    const auto emit = [outbox = m_shared.outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    m_reporters.spawn("the capability reporter", runner::report_capabilities(m_shared.capabilities, emit));
}

void Services::connect(Loop loop) {
    auto run = [](Loop connection, Services& services) -> asio::awaitable<void> {
        co_await connect_loop(std::move(connection));
        services.end(0);
    };
    m_connection.spawn("the connection", run(std::move(loop), *this));
}

void Services::end(int status) { m_ending.try_send(boost::system::error_code{}, status); }

asio::awaitable<int> Services::ended() {
    const auto [error, status] = co_await m_ending.async_receive(asio::as_tuple(asio::use_awaitable));
    co_return status;
}

asio::awaitable<runtime::Stopped> Services::stop(std::chrono::milliseconds grace, Parting parting) {
    const auto deadline = std::chrono::steady_clock::now() + grace;
    const auto left = [deadline] {
        const auto now = std::chrono::steady_clock::now();
        return now < deadline ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                              : std::chrono::milliseconds(0);
    };
    // Requests in flight (a push, a merge) end by themselves while the connection still carries their
    // answers; then the connection leaves with what is queued. Whatever is still running after that is cut.
    if (parting == Parting::leave) {
        co_await settle(m_shared.tasks, std::min(left(), kRequestsGrace));
        // What is still at work is cut, and answers with its failure while the connection can carry it.
        m_shared.tasks->cancel();
        co_await settle(m_shared.tasks, std::min(left(), kCutGrace));
        m_leaving->ask();
        co_await settle(m_connection, std::min(left(), connection::kLeaveTime + std::chrono::milliseconds(200)));
    }
    // Everything is cancelled at once, in order, before any wait: a part that is stuck costs the others
    // none of their time.
    m_connection.cancel();
    m_shared.tasks->cancel();
    m_reporters.cancel();
    m_cleanup.cancel();
    m_shared.sessions.cancel();
    runtime::Stopped all;
    add(all, co_await m_connection.stop(left()));
    add(all, co_await m_shared.tasks->stop(left()));
    add(all, co_await m_reporters.stop(left()));
    add(all, co_await m_cleanup.stop(left()));
    add(all, co_await m_shared.sessions.stop(left()));
    co_return all;
}

}  // namespace runner
