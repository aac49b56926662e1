#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"
#include "service/Service.h"
#include "base/Style.h"

#include <fmt/format.h>
#include <iostream>

using errors::Error;
using errors::Status;
using namespace std::chrono_literals;

namespace runner {

Status start(bool dry_run) {
    auto detected = service::Service::detect();
    if (!detected) return detected.error();
    const service::Service& svc = *detected;
    auto outcome = svc.start(10s, dry_run);
    if (!outcome) return outcome.error();
    if (const auto* running = std::get_if<service::AlreadyRunning>(&*outcome)) {
        std::cout << fmt::format("The service ({}) is already running (pid {}). {} restarts it.\n", svc.kind_word(),
                                 running->pid, style::accent("tarvo-runner restart"));
    } else if (const auto* launched = std::get_if<service::Launched>(&*outcome)) {
        if (!launched->runner_id)
            return Error(fmt::format(
                "started the service ({}), but it hasn't connected after {}s. Check `tarvo-runner status` and {}",
                svc.kind_word(), 10, svc.logs()));
        std::cout << fmt::format("{} the service ({}). It's connected as {}.\n", style::ok("Started"), svc.kind_word(),
                                 style::bold(*launched->runner_id));
        std::cout << fmt::format("{} {}\n", style::dim("Logs:"), style::accent(svc.logs()));
    }
    std::cout << std::flush;
    return {};
}

namespace {

struct StartOptions {
    bool dry_run = false;
};

void declare_start(CLI::App& app, StartOptions& options, Declared&) {
    app.add_flag("--dry-run", options.dry_run, "Print the commands instead of running them");
}

boost::asio::awaitable<errors::Result<int>> run_start(const StartOptions& options, const telemetry::Guard&) {
    co_return exit_status(start(options.dry_run));
}

}  // namespace

extern const Verb start_verb = verb<StartOptions, declare_start, run_start>({
    .name = "start",
    .help = "Start the installed runner service in the background and wait for it to connect",
});

}  // namespace runner
