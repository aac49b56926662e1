#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Verb.h"

#include "base/Style.h"
#include "base/Text.h"
#include "base/Version.h"
#include "service/Service.h"
#include "update/Releases.h"

#include <filesystem>
#include <fmt/format.h>
#include <iostream>

using errors::Error;
using errors::Status;

namespace runner {

namespace {

void say_up_to_date() { std::cout << style::ok("tarvo-runner is up to date.") << "\n"; }

// The two versions, lined up under each other.
void say_versions(const update::SemVer& running, const update::Manifest& manifest) {
    std::cout << style::dim("current:") << " " << style::accent(running.text()) << "\n";
    std::cout << style::dim("latest:") << "  " << style::accent(manifest.version.text());
    if (manifest.publishedAt) std::cout << style::dim(fmt::format(" (published {})", *manifest.publishedAt));
    std::cout << "\n";
}

// The verdict of a check once the release has a build here; nothing is downloaded. A release that is not
// newer gets this far only with --force, and the line says what --force would do with it rather than
// calling this binary up to date.
void say_checked(const update::SemVer& running, const update::Manifest& manifest) {
    if (manifest.version > running) {
        std::cout << style::warn("An update is available:") << " run " << style::accent("tarvo-runner update") << ".\n";
    } else {
        const std::string against = manifest.version == running
                                        ? "the same as this one"
                                        : fmt::format("older than this one ({})", running.text());
        std::cout << fmt::format(
            "tarvo-runner {} is the latest release, {}; `tarvo-runner update --force` installs it over this one.\n",
            manifest.version.text(), against);
    }
    const std::string_view notes = manifest.notes ? text::trim(*manifest.notes) : std::string_view();
    if (!notes.empty()) std::cout << fmt::format("\n{}\n", notes);
}

// A release without a build for this machine: a check says so, an update has nothing to install.
Status no_build(const std::string& latest, bool check) {
    if (!check) return Error(fmt::format("release {} has no build for this machine ({}); nothing to install", latest,
                                         version::target));
    std::cout << fmt::format("{} has no build for this machine ({}).\n", latest, version::target);
    return {};
}

// What the update means for the service: it keeps its process, and so its version, until it restarts.
Status say_what_the_service_runs(const std::filesystem::path& exe, const update::SemVer& running) {
    auto installed = service::installed_exe();
    if (!installed) return installed.error();
    std::error_code absent;
    if (service::is_installed_copy(exe, *installed))
        std::cout << fmt::format(
            "The service keeps running {} until it restarts; `tarvo-runner install` restarts it now.\n", running.text());
    else if (std::filesystem::exists(*installed, absent))
        std::cout << fmt::format("Note: the service runs {}, which updates itself; this updated a different copy.\n",
                                 installed->string());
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
        say_versions(running, *manifest);
        say_up_to_date();
        co_return Status{};
    }
    auto asset = manifest->asset(version::target);
    if (!asset) co_return asset.error();
    say_versions(running, *manifest);
    if (*asset == nullptr) co_return no_build(latest, check);
    if (check) {
        say_checked(running, *manifest);
        co_return Status{};
    }
    std::cout << style::dim("Downloading") << " " << style::accent(*base) << style::accent((*asset)->path) << " "
              << style::dim(fmt::format("({} bytes)", (*asset)->size)) << "\n"
              << std::flush;
    if (auto installed = co_await releases->install(**asset, manifest->version, *exe); !installed)
        co_return installed.error().context(fmt::format("installing {}", latest));
    std::cout << style::ok("Updated") << " " << style::accent(exe->string()) << " from " << running.text() << " to "
              << style::bold(latest) << ".\n";
    co_return say_what_the_service_runs(*exe, running);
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
