#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"

#include "base/Style.h"
#include "base/Version.h"
#include "update/Releases.h"

#include <fmt/format.h>
#include <iostream>

using errors::Error;
using errors::Status;

namespace runner {

namespace {

void say_up_to_date(const update::SemVer& running, const std::string& latest) {
    std::cout << fmt::format("tarvo-runner {} is up to date (the latest release is {}).\n", running.text(), latest);
}

// The verdict of a check once the release has a build here: what the same command without --check would
// do, and nothing is downloaded. A release that is not newer gets this far only with --force, which
// installs it.
void say_checked(const update::SemVer& running, const update::Manifest& manifest) {
    const std::string latest = manifest.version.text();
    if (manifest.version > running) {
        std::cout << fmt::format("tarvo-runner {} is out (this is {}); `tarvo-runner update` installs it.\n", latest,
                                 running.text());
        return;
    }
    const std::string against = manifest.version == running ? "the same as this one"
                                                             : fmt::format("older than this one ({})", running.text());
    std::cout << fmt::format(
        "tarvo-runner {} is the latest release, {}; `tarvo-runner update --force` installs it over this one.\n",
        latest, against);
}

// A release without a build for this machine: a check says so, an update has nothing to install.
Status no_build(const std::string& latest, bool check) {
    if (!check) return Error(fmt::format("release {} has no build for this machine ({}); nothing to install", latest,
                                         version::target));
    std::cout << fmt::format("{} has no build for this machine ({}).\n", latest, version::target);
    return {};
}

}  // namespace

// `tarvo-runner update`: the newest signed release for this machine, installed over this binary when it
// is newer (only shown with --check), or whatever its version with --force. A development build is left
// alone unless --force says otherwise.
boost::asio::awaitable<Status> self_update(std::optional<std::string> url, bool check, bool force) {
    auto control_plane = server_url(url);
    if (!control_plane) co_return control_plane.error();
    auto base = update::releases_url_from_env(*control_plane);
    if (!base) co_return base.error();
    auto exe = update::current_exe();
    if (!exe) co_return exe.error();
    if (!check && !force && update::is_dev_build(*exe))
        co_return Error(fmt::format(
            "{} is a development build (inside a `target/` build directory), so it isn't replaced.\n"
            "`tarvo-runner install` copies the runner to ~/.local/share/tarvo/bin, which updates itself;\n"
            "or pass --force to replace this file anyway.",
            exe->string()));
    auto releases = update::Releases::create(*base);
    if (!releases) co_return releases.error();
    const auto running = *update::SemVer::parse(version::number);
    std::cout << style::dim("Checking") << " " << style::accent(*base) << "\n" << std::flush;
    auto manifest = co_await releases->latest();
    if (!manifest) co_return manifest.error();
    const std::string latest = manifest->version.text();
    if (!force && manifest->version <= running) {
        say_up_to_date(running, latest);
        co_return Status{};
    }
    auto asset = manifest->asset(version::target);
    if (!asset) co_return asset.error();
    if (*asset == nullptr) co_return no_build(latest, check);
    if (check) {
        say_checked(running, *manifest);
        co_return Status{};
    }
    std::cout << fmt::format("Installing tarvo-runner {} over {}...\n", latest, exe->string()) << std::flush;
    if (auto installed = co_await releases->install(**asset, manifest->version, *exe); !installed)
        co_return installed.error().context(fmt::format("installing {}", latest));
    std::cout << fmt::format("Updated {} from {} to {}. A running runner keeps the old version until it restarts "
                             "(`tarvo-runner restart`).\n",
                             exe->string(), running.text(), latest);
    co_return Status{};
}

namespace {

void declare_update(CLI::App& app, UpdateOptions& options, Declared&) {
    setting_option(app, setting("url"), options.url, "The control plane to update from. Defaults to runner.json's");
    app.add_flag("--check", options.check, "Only show the current and latest versions and whether an update is available");
    app.add_flag("--force", options.force, "Install the latest release even if it isn't newer, or over a development build");
}

boost::asio::awaitable<errors::Result<int>> run_update(const UpdateOptions& options, const telemetry::Guard&) {
    co_return exit_status(co_await self_update(options.url, options.check, options.force));
}

}  // namespace

extern const Verb update_verb = verb<UpdateOptions, declare_update, run_update>({
    .name = "update",
    .help = "Replace this binary with the latest signed release",
    .long_help = "Releases come from the control plane's /releases/ (or TARVO_UPDATE_URL). The release manifest must be "
                 "signed with the built-in release key, and the download must match its size and sha256 and report the "
                 "new version before it replaces this binary.",
});

}  // namespace runner
