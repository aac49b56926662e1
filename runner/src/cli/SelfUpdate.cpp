#include "cli/Commands.h"
#include "update/Releases.h"

#include <fmt/format.h>

using errors::Error;
using errors::Status;

namespace runner {

// Settles where the release would come from and which binary it would replace, then stops: fetching and
// checking signed releases is not part of this build yet.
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
    co_return Error(fmt::format("updating isn't available in this build of tarvo-runner yet (releases would come from {})",
                                *base));
}

}  // namespace runner
