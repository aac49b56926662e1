#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"
#include "service/Service.h"

#include <iostream>

namespace runner {

boost::asio::awaitable<errors::Status> uninstall(bool dry_run, bool also_unenroll) {
    auto detected = service::Service::detect();
    if (!detected) co_return detected.error();
    if (auto removed = detected->uninstall(dry_run); !removed) co_return removed;
    if (!also_unenroll) co_return errors::Status{};
    std::cout << "\n" << std::flush;
    co_return co_await unenroll(dry_run, false);
}

namespace {

void declare_uninstall(CLI::App& app, UninstallOptions& options, Declared&) {
    app.add_flag("--dry-run", options.dry_run, "Print what would be removed instead of removing it");
    app.add_flag("--unenroll", options.unenroll,
                 "Also unenroll: remove this machine from the factory and delete runner.json");
}

boost::asio::awaitable<errors::Result<int>> run_uninstall(const UninstallOptions& options, const telemetry::Guard&) {
    co_return exit_status(co_await uninstall(options.dry_run, options.unenroll));
}

}  // namespace

extern const Verb uninstall_verb = verb<UninstallOptions, declare_uninstall, run_uninstall>({
    .name = "uninstall",
    .help = "Stop the runner service and remove it, along with the installed binary",
    .long_help = "Repos and worktrees under ~/.local/share/tarvo/repos are always kept.",
});

}  // namespace runner
