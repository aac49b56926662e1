#include "cli/Run.h"

#include "base/InstanceLock.h"
#include "base/SecretValues.h"
#include "base/Style.h"
#include "base/Version.h"
#include "child/Child.h"
#include "cli/Commands.h"
#include "cli/Entry.h"
#include "cli/Options.h"
#include "cli/Verb.h"
#include "config/Config.h"
#include "connection/KeptResults.h"
#include "daemon/ConnectLoop.h"
#include "daemon/Inbound.h"
#include "daemon/Services.h"
#include "dispatch/Delivery.h"
#include "dispatch/Handle.h"
#include "health/Capabilities.h"
#include "hooks/Hooks.h"
#include "proof/Origin.h"
#include "repos/Report.h"
#include "runtime/Blocking.h"
#include "runtime/ConnectionThread.h"
#include "service/Service.h"
#include "sessions/Sessions.h"
#include "tmux/Tmux.h"
#include "transcript/Parser.h"
#include "update/Restart.h"
#include "worktrees/Programs.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <optional>
#include <spdlog/spdlog.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <variant>

namespace asio = boost::asio;
using errors::Error;
using errors::Status;

namespace runner {

namespace {

// The shortest runner token the session output is scrubbed of.
constexpr std::size_t kMaskedTokenLength = 8;

// Ends the process at once, without waiting for work that a stop had to give up on: a thread stuck in a
// system call would otherwise hold the end for ever. The agent sessions live on in tmux either way.
[[noreturn]] void end_at_once(int status) {
    spdlog::default_logger()->flush();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

// What each connection of the daemon is plugged into: the hello lists the live and recently ended
// sessions, terminal input goes to its session, and once greeted the factory is asked again for the
// secrets it could not give before and gets whole thumbnails and git states again.
connection::Wiring daemon_wiring(connection::Outbox& outbox, const Inbound& inbound, Services& services,
                                 const std::string& tmux_socket) {
    const dispatch::Shared& shared = services.shared();
    return connection::Wiring{
        .outbox = outbox,
        .hello =
            [sessions = shared.sessions, capabilities = shared.capabilities, tmux_socket] {
                auto [live, ended] = sessions.hello();
                return connection::HelloParts{std::move(live), std::move(ended), capabilities->get(), tmux_socket};
            },
        .handle = [&inbound](std::string text) { inbound(text); },
        .terminal_input = [sessions = shared.sessions](wire::Uuid id, std::string bytes) { sessions.write(id, bytes); },
        .greeted =
            [sessions = shared.sessions, thumbs = shared.thumbs, tool_calls = shared.tool_calls, usage = shared.usage,
             worktrees = shared.worktrees, proxy = shared.proxy, repos = shared.repos, secrets = shared.secrets,
             port_watch = shared.port_watch, &git = services.git_reporter()] {
                tool_calls->set_connected(true);
                proxy->reset();
                port_watch->resend_soon();
                sessions.refetch_secrets(secrets);
                thumbs->clear();
                git.resend();
                usage->resend.store(true, std::memory_order_release);
                usage->wake.raise();
                const auto& costs = sessions.state()->costs;
                costs->resend.store(true, std::memory_order_release);
                costs->wake.raise();
                worktrees->force_report();
                repos->resend();
            },
        .timing = {},
        .leaving = services.leaving(),
    };
}

Loop daemon_loop(const std::string& host, const Settings& settings, connection::Wiring& wiring,
                 const dispatch::Shared& shared) {
    return Loop{host, settings, wiring, Backoff{},
                [sessions = shared.sessions, tool_calls = shared.tool_calls] {
                    tool_calls->set_connected(false);
                    sessions.state()->streams.reset_subscribers();
                },
                {}};
}

// SIGTERM (what the service manager sends to stop the runner, `tarvo-runner stop` among them) or SIGINT.
// Either ends the daemon through its stop, as any other end does: killed by the signal at once, the runner
// would leave its sessions' control clients attached with nobody reading them, and a client whose output
// piles up keeps the tmux server running for ever, past its last session and past kill-server.
asio::awaitable<void> stop_signal(asio::signal_set& signals) {
    (void)co_await signals.async_wait(asio::as_tuple(asio::use_awaitable));
}

// After a task's session ended, the programs its pane left running in its worktree are stopped.
asio::awaitable<void> stop_left_programs(sessions::Leftover leftover) {
    (void)co_await worktrees::stop_after_session(std::move(leftover));
}

// The runner's private tmux server and the agent sessions that outlived the previous runner in it.
// The session table holds the outbox for as long as it lives: the thread that reads the panes may still queue
// output while the table goes away after the daemon's end.
asio::awaitable<errors::Result<sessions::Sessions>> take_back_sessions(const Args& args,
                                                                      const std::filesystem::path& dir,
                                                                      std::shared_ptr<connection::Outbox> outbox,
                                                                      std::shared_ptr<hooks::Hooks> hooks,
                                                                      asio::any_io_executor executor) {
    auto made = tmux::Tmux::create(args.tmux_socket, dir);
    if (!made) co_return made.error();
    auto server = std::make_shared<tmux::Tmux>(std::move(*made));
    spdlog::info("sessions live on tmux server `{}` (attach with: tmux -S {} attach)", args.tmux_socket,
                 server->socket().string());
    auto start = [outbox = std::move(outbox), server, hooks, executor] {
        return sessions::Sessions::start(outbox, server, hooks, executor, transcript::parsers(), stop_left_programs);
    };
    auto started = co_await runtime::blocking(std::move(start));
    if (!started) co_return started.error();
    co_return std::move(*started);
}

// Whether the installed service already runs a runner of this home, told on stderr; asked only of a runner
// set up with a settings file and no token or --force of its own.
bool service_runner_running(const Args& args, const std::optional<config::Config>& file) {
    if (!file || args.token || args.force) return false;
    const auto manager = service::Service::detect();
    if (!manager) return false;
    const auto pid = manager->running_pid();
    if (!pid || *pid == static_cast<std::uint32_t>(::getpid()) || launched_by_service()) return false;
    std::cerr << second_runner_message(file->runnerId, *pid) << "\n";
    return true;
}

// What this process keeps from its settings before anything starts: the token to mask and the test's stop.
void adopt_settings(const Settings& resolved) {
    // The runner's own token is masked in whatever a session prints, as a repository's secret is: an agent
    // can read it from runner.json. A development token of a few characters is left alone, or every
    // occurrence of those characters in every session's output would be masked with it.
    if (resolved.token.size() >= kMaskedTokenLength) secrets::remember(resolved.token);
    if (const char* step = std::getenv("TARVO_TEST_STOP_AT"); step != nullptr && resolved.test) sessions::stop_at(step);
}

// Whether both of the runner's sockets can be made, told on stderr when one cannot: a runner whose sockets
// cannot be made would connect and take tasks it can open no session for.
bool socket_paths_fit(const std::filesystem::path& dir, const std::string& tmux_socket) {
    for (const auto& socket : {dir / "tmux" / (tmux_socket + ".sock"), dir / ("runner-" + tmux_socket + ".sock")}) {
        if (socket.native().size() < sizeof(sockaddr_un::sun_path)) continue;
        std::cerr << fmt::format("{} {} is too long for a socket ({} bytes, at most {}): run it with a shorter HOME or "
                                 "--tmux-socket name.\n",
                                 style::warn("tarvo-runner:"), socket.string(), socket.native().size(),
                                 sizeof(sockaddr_un::sun_path) - 1);
        return false;
    }
    return true;
}

// The lock at `path`, or none after telling on stderr, in the words of `held_by`, who holds it.
template <class Message>
errors::Result<std::optional<instance::Lock>> take_instance_lock(const std::filesystem::path& path, Message held_by) {
    auto taken = instance::take(path);
    if (!taken) return taken.error();
    if (const auto* other = std::get_if<instance::HeldElsewhere>(&*taken)) {
        std::cerr << held_by(other->pid) << "\n";
        return std::optional<instance::Lock>();
    }
    return std::optional<instance::Lock>(std::get<instance::Lock>(std::move(*taken)));
}

// What the previous run wrote without the factory confirming it goes first, after the first hello.
void send_kept_results_first(connection::Outbox& outbox, const std::filesystem::path& kept_results) {
    auto kept = connection::take_kept_results(kept_results);
    if (!kept.empty())
        spdlog::info("sending again {} result(s) the previous run could not have confirmed", kept.size());
    for (auto& text : kept) outbox.emit_kept(std::move(text));
}

// The services' settings from the file and the command line, then their start and the machine's
// capabilities, reported before the first connection.
asio::awaitable<void> start_services(Services& services, const Args& args, const std::optional<config::Config>& file) {
    services.shared().repos->roots.set(file ? file->repoRoots : std::nullopt);
    services.updates(
        autoupdate::setup_for(args.token.has_value(), file ? std::optional<std::string>(file->url) : std::nullopt));
    services.start();
    co_await capabilities::init(*services.shared().capabilities);
    services.report_capabilities();
}

// Waits for the daemon to end or a stop signal, stops the services and keeps what the factory did not
// confirm; the exit status, and whether every piece of work stopped.
asio::awaitable<std::pair<int, bool>> wait_and_stop(Services& services, asio::signal_set& stop_signals,
                                                    connection::Outbox& outbox,
                                                    const std::filesystem::path& kept_results) {
    using namespace asio::experimental::awaitable_operators;
    const auto first = co_await (services.ended() || stop_signal(stop_signals));
    const bool signalled = first.index() == 1;
    const int status = signalled ? 0 : std::get<0>(first);
    const runtime::Stopped stopped =
        co_await services.stop(kStopGrace, signalled ? Services::Parting::leave : Services::Parting::drop);
    if (auto saved = connection::keep_results(kept_results, outbox.take_results()); !saved)
        spdlog::warn("could not keep the results the factory did not confirm: {}", saved.error().chain());
    co_return std::pair{status, stopped.clean()};
}

// The daemon itself, once this process holds its home: the sessions taken back, the services started and
// connected, until the daemon ends or is stopped.
asio::awaitable<errors::Result<int>> serve(const std::string& host, const Args& args, const std::filesystem::path& dir,
                                           const std::optional<config::Config>& file, const Settings& resolved) {
    // Task files (attachments) are fetched from the control plane this runner connects to.
    std::optional<proof::Origin> origin;
    if (auto base = config::base_url(resolved.endpoint))
        origin = proof::Origin{*base, resolved.runner_id, resolved.token};
    const auto executor = co_await asio::this_coro::executor;
    // The connection and its outbound channel's doorbell: a thread of their own, off the runtime's pool.
    const asio::any_io_executor connection_executor = runtime::connection_thread().get_executor();
    const auto outbox = std::make_shared<connection::Outbox>(connection_executor, dispatch::delivery());
    const auto kept_results = dir / ("runner-" + args.tmux_socket + ".results");
    send_kept_results_first(*outbox, kept_results);
    // Before the first tmux client starts: a stop signal that comes while the sessions are taken back waits
    // for the daemon to be up, and then ends it.
    asio::signal_set stop_signals(executor, SIGTERM, SIGINT);
    auto hooks = hooks::Hooks::prepare(dir, args.tmux_socket);
    if (!hooks) co_return hooks.error();
    auto sessions = co_await take_back_sessions(args, dir, outbox, std::make_shared<hooks::Hooks>(std::move(*hooks)),
                                                executor);
    if (!sessions) co_return sessions.error();
    Services services(executor, connection_executor, outbox, *sessions,
                      update::restart_refusal(args.token.has_value(), launched_by_service()), std::move(origin));
    co_await start_services(services, args, file);
    const Inbound inbound{*outbox, [shared = services.shared()](protocol::Inbound message) {
                              dispatch::handle(shared, std::move(message));
                          }};
    connection::Wiring wiring = daemon_wiring(*outbox, inbound, services, args.tmux_socket);
    services.connect(daemon_loop(host, resolved, wiring, services.shared()));
    const auto [status, clean] = co_await wait_and_stop(services, stop_signals, *outbox, kept_results);
    sessions->let_go();
    if (!clean) end_at_once(status);
    co_return status;
}

}  // namespace

asio::awaitable<errors::Result<int>> run(Args args) {
    const std::string host = hostname();
    auto dir = config::dir();
    if (!dir) co_return dir.error();
    const auto settings_file = *dir / "runner.json";
    auto file = config::Config::load(settings_file);
    if (!file) co_return file.error();
    if (service_runner_running(args, *file)) co_return 1;
    if (args.token && *file)
        spdlog::info("using the token from --token/TARVO_TOKEN; ignoring {}", settings_file.string());

    auto resolved = settings(args, *file, host);
    if (!resolved) co_return resolved.error();
    adopt_settings(*resolved);
    spdlog::info("tarvo-runner {}", version::number);
    if (!socket_paths_fit(*dir, args.tmux_socket)) co_return 1;

    std::error_code made;
    std::filesystem::create_directories(*dir, made);
    if (made) co_return Error(made.message()).context("creating " + dir->string());
    // Held until the process ends: a second runner here would connect under this one's id, and its end
    // would mark this one offline.
    auto alone = take_instance_lock(*dir / ("runner-" + args.tmux_socket + ".lock"),
                                    [&](auto pid) { return runner_here_message(args.tmux_socket, pid); });
    if (!alone) co_return alone.error();
    if (!*alone) co_return 1;
    // The same for a runner of this id on another socket: it would share this one's settings, identity and
    // clones, and take the machine's tasks. A socket name holds no "@", so the two kinds of lock never meet.
    auto only_one = take_instance_lock(*dir / ("runner@" + resolved->runner_id + ".lock"),
                                       [&](auto pid) { return runner_id_here_message(resolved->runner_id, pid); });
    if (!only_one) co_return only_one.error();
    if (!*only_one) co_return 1;
    // What a runner killed during a probe left in the temporary folder.
    child::remove_left_probe_folders();
    co_return co_await serve(host, args, *dir, *file, *resolved);
}

namespace {

void declare_run(CLI::App& app, Args& args, Declared& declared) {
    setting_option(app, setting("url"), args.url);
    setting_option(app, setting("token"), args.token);
    setting_option(app, setting("runner_id"), args.runner_id);
    setting_flag(app, declared, setting("test"), args.test);
    tmux_socket(app, args.tmux_socket, setting("tmux_socket").help);
    app.add_flag("--force", args.force,
                 "Run even though the installed service is already running this machine's runner.json (the "
                 "service stops: the hub keeps the newest runner with a name)");
}

asio::awaitable<errors::Result<int>> run_daemon(const Args& args, const telemetry::Guard&) {
    co_return co_await run(args);
}

}  // namespace

extern const Verb run_verb = verb<Args, declare_run, run_daemon>({
    .name = "run",
    .help = "Run the runner: connect to your Tarvo Zezuzoz and run its agent sessions",
});

}  // namespace runner
