#include "cli/Commands.h"

#include "base/Version.h"
#include "update/Releases.h"

#include <fmt/format.h>
#include <iostream>

using errors::Error;
using errors::Status;

namespace runner {

// `tarvo-runner update`: the newest signed release for this machine, installed over this binary when it
// is newer (only shown with --check). A development build is left alone unless --force says otherwise.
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
    auto manifest = co_await releases->latest();
    if (!manifest) co_return manifest.error();
    const auto running = *update::SemVer::parse(version::number);
    const std::string latest = manifest->version.text();
    if (manifest->version <= running) {
        std::cout << fmt::format("tarvo-runner {} is up to date (the latest release is {}).\n", running.text(), latest);
        co_return Status{};
    }
    auto asset = manifest->asset(version::target);
    if (!asset) co_return asset.error();
    if (*asset == nullptr) co_return Error(fmt::format("release {} has no build for {}", latest, version::target));
    if (check) {
        std::cout << fmt::format("tarvo-runner {} is out (this is {}); `tarvo-runner update` installs it.\n", latest,
                                 running.text());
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

}  // namespace runner
