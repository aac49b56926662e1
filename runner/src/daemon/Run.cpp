#include "daemon/Run.h"

#include "config/Config.h"
#include "daemon/ConnectLoop.h"
#include "daemon/Inbound.h"
#include "daemon/Restart.h"
#include "agent_sessions/AgentSessions.h"
#include "git/Reporter.h"
#include "git/Status.h"
#include "dispatch/Handle.h"
#include "cli/Entry.h"
#include "proof/Origin.h"
#include "runtime/Blocking.h"
#include "sessions/Sessions.h"
#include "thumbs/Report.h"
#include "thumbs/Watched.h"
#include "tmux/Tmux.h"
#include "transcript/Parser.h"
#include "service/Service.h"
#include "base/Version.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <spdlog/spdlog.h>
#include <unistd.h>

namespace asio = boost::asio;
using errors::Error;
using errors::Status;

namespace runner {

namespace {

// Ends the process at once: the agent sessions live on in tmux, and nothing else needs an orderly end.
[[noreturn]] void end_process(int status) {
    spdlog::default_logger()->flush();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

// What each connection of the daemon is plugged into: the hello lists the live and recently ended
// sessions, terminal input goes to its session, and once greeted the factory is asked again for the
// secrets it could not give before and gets whole thumbnails and git states again.
connection::Wiring daemon_wiring(connection::Outbox& outbox, const Inbound& inbound, const sessions::Sessions& sessions,
                                 git::Reporter& git_reporter) {
    return connection::Wiring{
        .outbox = outbox,
        .hello =
            [sessions] {
                auto [live, ended] = sessions.hello();
                return connection::HelloParts{std::move(live), std::move(ended), {}};
            },
        .handle = [&inbound](std::string text) { inbound(text); },
        .terminal_input = [sessions](wire::Uuid id, std::string bytes) { sessions.write(id, bytes); },
        .greeted =
            [sessions, &git_reporter] {
                sessions.refetch_secrets();
                thumbs::clear();
                git_reporter.resend();
            },
        .timing = {},
    };
}

Loop daemon_loop(const std::string& host, const Settings& settings, connection::Wiring& wiring,
                 const sessions::Sessions& sessions) {
    return Loop{host, settings, wiring, Backoff{},
                [sessions] { sessions.state()->streams.reset_subscribers(); }, {}};
}

// The long-lived reporters and the start-up sweep of old conversation records; none of them ever ends or
// stops the runner.
void start_background_tasks(const asio::any_io_executor& executor, const sessions::Sessions& sessions,
                            git::Reporter& git_reporter) {
    asio::co_spawn(executor, git::report(sessions, git_reporter), asio::detached);
    asio::co_spawn(executor, thumbs::report(sessions), asio::detached);
    asio::post(runtime::blocking_pool(), [] { agent_sessions::sweep(std::nullopt); });
}

// The runner's private tmux server and the agent sessions that outlived the previous runner in it.
asio::awaitable<errors::Result<sessions::Sessions>> take_back_sessions(const Args& args,
                                                                      const std::filesystem::path& dir,
                                                                      connection::Outbox& outbox,
                                                                      asio::any_io_executor executor) {
    auto made = tmux::Tmux::create(args.tmux_socket, dir);
    if (!made) co_return made.error();
    auto server = std::make_shared<tmux::Tmux>(std::move(*made));
    spdlog::info("sessions live on tmux server `{}` (attach with: tmux -S {} attach)", args.tmux_socket,
                 server->socket().string());
    sessions::Outbound outbound{
        [&outbox](protocol::Outbound message) { outbox.emit(std::move(message)); },
        [&outbox](wire::Uuid id, std::string bytes) { outbox.emit_output(id, std::move(bytes)); },
        [&outbox](const wire::Uuid& id, std::stop_token stop) { outbox.wait_for_room(id, std::move(stop)); },
    };
    // Named before it is awaited: a lambda inside an await expression trips the compiler.
    auto start = [outbound = std::move(outbound), server, executor] {
        return sessions::Sessions::start(outbound, server, nullptr, executor, transcript::parsers());
    };
    auto started = co_await runtime::blocking(std::move(start));
    if (!started) co_return started.error();
    asio::co_spawn(executor, started->watch_exits(), asio::detached);
    co_return std::move(*started);
}

}  // namespace

asio::awaitable<Status> run(Args args) {
    const std::string host = hostname();
    auto dir = config::dir();
    if (!dir) co_return dir.error();
    const auto settings_file = *dir / "runner.json";
    auto file = config::Config::load(settings_file);
    if (!file) co_return file.error();

    if (*file && !args.token && !args.force) {
        if (auto manager = service::Service::detect()) {
            const auto pid = manager->running_pid();
            if (pid && *pid != static_cast<std::uint32_t>(::getpid()) && !launched_by_service()) {
                std::cerr << second_runner_message((*file)->runnerId, *pid) << "\n";
                end_process(1);
            }
        }
    }
    if (args.token && *file)
        spdlog::info("using the token from --token/TARVO_TOKEN; ignoring {}", settings_file.string());

    auto resolved = settings(args, *file, host);
    if (!resolved) co_return resolved.error();
    spdlog::info("tarvo-runner {}", version::number);
    // Task files (attachments) are fetched from the control plane this runner connects to.
    if (auto base = config::base_url(resolved->endpoint)) proof::configure({*base, resolved->runner_id, resolved->token});

    std::error_code made;
    std::filesystem::create_directories(*dir, made);
    if (made) co_return Error(made.message()).context("creating " + dir->string());

    const auto executor = co_await asio::this_coro::executor;
    const auto strand = asio::make_strand(executor);
    connection::Outbox outbox(strand);
    auto sessions = co_await take_back_sessions(args, *dir, outbox, executor);
    if (!sessions) co_return sessions.error();
    git::Reporter git_reporter;
    start_background_tasks(executor, *sessions, git_reporter);
    const dispatch::Shared shared{executor, *sessions};
    const Inbound inbound{executor, outbox, restart_refusal(args.token.has_value(), launched_by_service()),
                          std::chrono::milliseconds(300), end_process,
                          [shared](protocol::Inbound message) { dispatch::handle(shared, std::move(message)); }};
    connection::Wiring wiring = daemon_wiring(outbox, inbound, *sessions, git_reporter);
    co_await asio::co_spawn(strand, connect_loop(daemon_loop(host, *resolved, wiring, *sessions)), asio::use_awaitable);
    end_process(0);
}

}  // namespace runner
