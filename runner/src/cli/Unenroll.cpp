#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"
#include "base/Process.h"
#include "service/Service.h"
#include "base/Style.h"

#include <filesystem>
#include <fmt/format.h>
#include <iostream>

using errors::Error;
using errors::Status;

namespace runner {

namespace {

const char* const unfinished =
    "unenrolling didn't finish, so runner.json is kept; try again, or use --local-only for a machine that's offline "
    "for good";

// Stops the service and keeps it from starting at the next login, when its definition is installed.
Status stop_and_disable(const service::Service& svc) {
    const bool was_running = svc.running_pid().has_value();
    for (const auto& command : svc.disable_commands()) (void)service::run(command);
    if (svc.running_pid()) return Error(fmt::format("asked {} to stop the service, but it's still running", svc.kind_word()));
    std::cout << fmt::format("{} the runner service{}.\n", style::ok(was_running ? "Stopped" : "Disabled"),
                             was_running ? " and disabled it" : "");
    return {};
}

}  // namespace

boost::asio::awaitable<Status> unenroll(bool dry_run, bool local_only) {
    auto path = config::settings_path();
    if (!path) co_return path.error();
    auto file = config::Config::load(*path);
    if (!file) co_return file.error();
    if (!*file) {
        std::cout << fmt::format("This machine isn't enrolled (no {}). Nothing to do.\n", path->string()) << std::flush;
        co_return Status{};
    }
    const config::Config settings = **file;

    std::optional<service::Service> svc;
    if (auto detected = service::Service::detect()) {
        std::error_code ec;
        if (std::filesystem::exists(detected->file, ec)) svc = *detected;
    }

    if (dry_run) {
        std::cout << fmt::format("Would unenroll {} from {}:\n", style::bold(settings.runnerId), settings.url);
        if (!local_only) {
            auto base = config::base_url(settings.url);
            if (!base) co_return base.error();
            std::cout << fmt::format("  POST {}/runner/unenroll (the server forgets this machine and revokes its token)\n",
                                     *base);
        }
        if (svc) std::cout << "  stop the runner service and keep it from starting at login\n";
        std::cout << fmt::format("  remove {}\n", path->string());
        std::cout << "Would keep ~/.local/share/tarvo/repos (repos and worktrees).\n" << std::flush;
        co_return Status{};
    }

    // The factory goes first: while it can't be told, the runner keeps running with its token.
    if (local_only) {
        std::cout << fmt::format("{} the server wasn't told: {} stays listed under Machines in the Tarvo Zezuzoz app until you remove it there.\n",
                                 style::warn("Local only:"), style::bold(settings.runnerId));
    } else {
        auto outcome = co_await config::unenroll(settings);
        if (!outcome) co_return outcome.error().context(unfinished);
        if (*outcome == config::Unenrolled::Removed)
            std::cout << fmt::format("{} {} from {}; its token no longer works.\n", style::ok("Removed"),
                                     style::bold(settings.runnerId), settings.url);
        else
            std::cout << fmt::format("{} wasn't on {} any more (or its token was already revoked).\n",
                                     style::bold(settings.runnerId), settings.url);
    }
    std::cout << std::flush;

    // A service left enabled without runner.json would fail and restart at every login.
    if (svc) {
        if (auto stopped = stop_and_disable(*svc); !stopped) co_return stopped;
    }

    auto removed = config::forget(*path);
    if (!removed) co_return removed.error();
    std::cout << fmt::format("{} {}\n", style::ok("Removed"), style::accent(path->string()));
    std::cout << fmt::format("{} ~/.local/share/tarvo/repos (repos and worktrees) is kept.\n", style::dim("Note:"))
              << std::flush;
    co_return Status{};
}

namespace {

struct UnenrollOptions {
    bool dry_run = false;
    bool local_only = false;
};

void declare_unenroll(CLI::App& app, UnenrollOptions& options, Declared&) {
    app.add_flag("--dry-run", options.dry_run, "Print what would happen instead of doing it");
    app.add_flag("--local-only", options.local_only,
                 "Only delete runner.json, without telling the server (for a machine that's offline for good). "
                 "It stays listed under Machines in the Tarvo Zezuzoz app until removed there");
}

boost::asio::awaitable<errors::Result<int>> run_unenroll(const UnenrollOptions& options, const telemetry::Guard&) {
    co_return exit_status(co_await unenroll(options.dry_run, options.local_only));
}

}  // namespace

extern const Verb unenroll_verb = verb<UnenrollOptions, declare_unenroll, run_unenroll>({
    .name = "unenroll",
    .help = "Remove this machine from the factory, revoke its token and delete ~/.config/tarvo/runner.json",
});

}  // namespace runner
