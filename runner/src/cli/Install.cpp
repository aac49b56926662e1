#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"
#include "service/Service.h"
#include "base/Style.h"
#include "update/Releases.h"

#include <fmt/format.h>
#include <iostream>
#include <optional>
#include <utility>

using errors::Error;
using errors::Status;

namespace runner {

Status install(bool dry_run) {
    auto path = config::settings_path();
    if (!path) return path.error();
    auto file = config::Config::load(*path);
    if (!file) return file.error();
    if (!*file)
        return Error(fmt::format("{} doesn't exist. Enroll this machine first:\n\n    echo XXXX-XXXX | tarvo-runner "
                                 "enroll --url https://\u2026 --code-stdin",
                                 path->string()));
    const config::Config& settings = **file;
    auto exe = update::current_exe();
    if (!exe) return exe.error();
    auto detected = service::Service::detect();
    if (!detected) return detected.error();
    // A runner that came with its package runs where the package put it, which the package manager updates.
    if (detected->packaged) {
        std::cout << fmt::format("Runner {} at {}, running {} from its package\n", style::bold(settings.runnerId),
                                 style::accent(settings.url), style::accent(exe->string()))
                  << std::flush;
        return detected->install(*exe, dry_run);
    }
    auto copy = service::installed_exe();
    if (!copy) return copy.error();

    std::cout << fmt::format("Runner {} at {}, running {}\n", style::bold(settings.runnerId), style::accent(settings.url),
                             style::accent(copy->string()));
    std::optional<service::Staged> staged;
    if (service::is_installed_copy(*exe, *copy)) {
        std::cout << fmt::format("{} is already the installed copy\n", style::accent(exe->string()));
    } else if (dry_run) {
        std::cout << fmt::format("Would copy {} to {}\n\n", style::accent(exe->string()), style::accent(copy->string()));
    } else {
        // The copy takes its name only once the unit naming it is written.
        auto copied = service::Staged::copy(*exe, *copy, 0755);
        if (!copied) return copied.error();
        staged.emplace(std::move(*copied));
    }
    std::cout << std::flush;
    return detected->install(*copy, dry_run, std::move(staged));
}

namespace {

struct InstallOptions {
    bool dry_run = false;
};

void declare_install(CLI::App& app, InstallOptions& options, Declared&) {
    app.add_flag("--dry-run", options.dry_run, "Print the copy, service file and commands instead of installing");
}

boost::asio::awaitable<errors::Result<int>> run_install(const InstallOptions& options, const telemetry::Guard&) {
    co_return exit_status(install(options.dry_run));
}

}  // namespace

extern const Verb install_verb = verb<InstallOptions, declare_install, run_install>({
    .name = "install",
    .help = "Run the runner at login (launchd on macOS, systemd on Linux) from a copy of this binary",
    .long_help = "Copies this binary to ~/.local/share/tarvo/bin/tarvo-runner and points the service at that copy, which "
                 "then keeps itself up to date. A runner from the tarvo-runner package enables the package's systemd "
                 "user unit instead, and the package manager updates it.",
});

}  // namespace runner
