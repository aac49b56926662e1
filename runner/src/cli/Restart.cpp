#include "cli/Commands.h"
#include "cli/Verb.h"
#include "service/Service.h"
#include "base/Style.h"

#include <fmt/format.h>
#include <iostream>

using errors::Error;
using errors::Status;
using namespace std::chrono_literals;

namespace runner {

Status restart() {
    auto detected = service::Service::detect();
    if (!detected) return detected.error();
    const service::Service& svc = *detected;
    auto connected = svc.restart(10s);
    if (!connected) return connected.error();
    if (!*connected)
        return Error(fmt::format(
            "restarted the service ({}), but it hasn't connected after {}s. Check `tarvo-runner status` and {}",
            svc.kind_word(), 10, svc.logs()));
    std::cout << fmt::format("{} the service ({}). It's connected as {}.\n", style::ok("Restarted"), svc.kind_word(),
                             style::bold(**connected))
              << std::flush;
    return {};
}

namespace {

boost::asio::awaitable<errors::Result<int>> run_restart(const NoOptions&, const telemetry::Guard&) {
    co_return exit_status(restart());
}

}  // namespace

extern const Verb restart_verb = verb<NoOptions, no_options, run_restart>({
    .name = "restart",
    .help = "Restart the runner service and wait for it to connect again",
});

}  // namespace runner
