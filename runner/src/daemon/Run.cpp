#include "daemon/Run.h"

#include "config.h"
#include "daemon/ConnectLoop.h"
#include "daemon/Inbound.h"
#include "daemon/Restart.h"
#include "dispatch/Handle.h"
#include "entry.h"
#include "events/EventStream.h"
#include "proof/Origin.h"
#include "service.h"
#include "version.h"

#include <boost/asio/co_spawn.hpp>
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

// What each connection of the daemon is plugged into. Sessions, reporters and the tool server join here
// as their modules arrive; until then the hello lists no sessions and greets nobody.
connection::Wiring daemon_wiring(connection::Outbox& outbox, const Inbound& inbound) {
    return connection::Wiring{
        .outbox = outbox,
        .hello = [] { return connection::HelloParts{}; },
        .handle = [&inbound](std::string text) { inbound(text); },
        // No session of this runner takes terminal input yet: the bytes go the way of those for an unknown id.
        .terminal_input = [](wire::Uuid, std::string) {},
        .greeted = [] {},
        .timing = {},
    };
}

Loop daemon_loop(const std::string& host, const Settings& settings, connection::Wiring& wiring,
                 events::Streams& streams) {
    return Loop{host, settings, wiring, Backoff{}, [&streams] { streams.reset_subscribers(); }, {}};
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
    events::Streams streams;
    const dispatch::Shared shared{executor, [&outbox](protocol::Outbound message) { outbox.emit(std::move(message)); }};
    const Inbound inbound{executor, outbox, restart_refusal(args.token.has_value(), launched_by_service()),
                          std::chrono::milliseconds(300), end_process,
                          [shared](protocol::Inbound message) { dispatch::handle(shared, std::move(message)); }};
    connection::Wiring wiring = daemon_wiring(outbox, inbound);
    co_await asio::co_spawn(strand, connect_loop(daemon_loop(host, *resolved, wiring, streams)), asio::use_awaitable);
    end_process(0);
}

}  // namespace runner
