#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"
#include "service/Service.h"
#include "base/Style.h"

#include <fmt/format.h>
#include <iostream>

using errors::Status;

namespace runner {

Status stop(bool dry_run) {
    auto detected = service::Service::detect();
    if (!detected) return detected.error();
    const service::Service& svc = *detected;
    auto stopped = svc.stop(dry_run);
    if (!stopped) return stopped.error();
    if (dry_run) return {};
    if (*stopped) {
        std::cout << fmt::format("{} the service ({}). It stays stopped until {} or your next login.\n",
                                 style::ok("Stopped"), svc.kind_word(), style::accent("tarvo-runner start"));
        std::cout << fmt::format("{} {}\n", style::dim("Logs:"), style::accent(svc.logs()));
    } else {
        std::cout << fmt::format("The service ({}) is already stopped. {} starts it.\n", svc.kind_word(),
                                 style::accent("tarvo-runner start"));
    }
    std::cout << std::flush;
    return {};
}

namespace {

struct StopOptions {
    bool dry_run = false;
};

void declare_stop(CLI::App& app, StopOptions& options, Declared&) {
    app.add_flag("--dry-run", options.dry_run, "Print the commands instead of running them");
}

boost::asio::awaitable<errors::Result<int>> run_stop(const StopOptions& options, const telemetry::Guard&) {
    co_return exit_status(stop(options.dry_run));
}

}  // namespace

extern const Verb stop_verb = verb<StopOptions, declare_stop, run_stop>({
    .name = "stop",
    .help = "Stop the installed runner service, so nothing restarts it until `start` or the next login",
});

}  // namespace runner
