// The entry of tarvo-runner: TLS set-up, the helper fast paths, then error reporting, logging, the command
// line, the asynchronous runtime and the chosen command, in that order.
#include "cli/Cli.h"
#include "cli/Command.h"
#include "cli/Entry.h"
#include "base/Logging.h"
#include "base/SecretValues.h"
#include "cli/Statusline.h"
#include "hooks/RunHook.h"
#include "mcp/Server.h"
#include "runtime/ConnectionThread.h"
#include "telemetry/Telemetry.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <openssl/ssl.h>

namespace {

// Threads of the pool that runs the runner's handlers; blocking work has a pool of its own. Every handler
// posted wakes an idle thread of the pool, so more threads than this cost wake-ups, not speed: with one
// per core, relaying a busy terminal spent most of its time waking threads that found nothing to do.
constexpr std::size_t kRuntimeThreads = 2;

// Carried in an optional: the result of a spawned coroutine needs a default value, which results lack.
boost::asio::awaitable<std::optional<errors::Result<int>>> exit_status(runner::Cli cli, std::string program,
                                                                      const telemetry::Guard& reporting) {
    co_return co_await runner::command(std::move(cli), std::move(program), reporting);
}

}  // namespace

int main(int argc, char** argv) {
    // A child that exits before reading what the runner writes to it (an agent's app-server that fails
    // at once, a script that ignores its input) would otherwise end the whole runner: the write fails
    // with EPIPE instead, which every writer handles.
    std::signal(SIGPIPE, SIG_IGN);
    OPENSSL_init_ssl(0, nullptr);

    if (argc >= 2) {
        if (std::strcmp(argv[1], "hook") == 0) hooks::run_hook(argc, argv);
        if (std::strcmp(argv[1], "statusline") == 0) statusline::run();
        if (std::strcmp(argv[1], "mcp") == 0) mcp::serve();
    }

    telemetry::Guard guard = telemetry::start(telemetry::build_dsn(), std::getenv("TARVO_TELEMETRY"));
    logging::install(guard.error_sink());

    std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    if (words.empty() && runner::launched_by_service()) words.emplace_back("run");
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "tarvo-runner";

    runner::Parsed parsed = runner::parse(words, program);
    if (!parsed.cli) {
        std::cout << parsed.out << std::flush;
        std::cerr << parsed.err << std::flush;
        return parsed.exit_code;
    }

    errors::Result<int> result = 0;
    {
        boost::asio::thread_pool runtime(kRuntimeThreads);
        // The program's own coroutine runs on one strand of the pool: the two sides of an awaitable `||` or
        // `&&` are spawned on the awaiting coroutine's executor, and asio's group that joins them is not
        // safe when its sides complete on two threads at once. Long-lived services get strands of their own.
        auto done = boost::asio::co_spawn(boost::asio::make_strand(runtime), exit_status(std::move(*parsed.cli), program, guard),
                                          boost::asio::use_future);
        try {
            result = *done.get();
        } catch (const std::exception& e) {
            result = errors::Error(e.what());
        }
        runtime.join();
        runtime::side_pools_stop();
    }
    std::cout << std::flush;
    if (result) return *result;
    std::cerr << secrets::scrub(result.error().report()) << std::flush;
    return 1;
}
