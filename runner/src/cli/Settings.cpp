#include "cli/Run.h"
#include "cli/Commands.h"
#include "base/Destination.h"

#include <fmt/format.h>

using errors::Error;
using errors::Result;

namespace runner {

namespace {

// Where a token given without an address goes: a development server on this machine, in development builds
// only. A release runner never guesses, or whatever listens on that port would be handed its token.
#ifdef NDEBUG
constexpr std::optional<std::string_view> development_endpoint;
#else
constexpr std::optional<std::string_view> development_endpoint = "ws://127.0.0.1:8787/runner/connect";
#endif

const char* const token_without_url_text =
    "--token / TARVO_TOKEN needs the control plane's address too: pass --url or TARVO_URL";

}  // namespace

const char* const not_enrolled_text =
    "this machine isn't enrolled. Get a one-time code from Add machine in the Tarvo Zezuzoz app, or from your "
    "factory's site, and run:\n\n"
    "    echo XXXX-XXXX | tarvo-runner enroll --url https://\u2026 --code-stdin\n\n"
    "(or pass --token / TARVO_TOKEN)";

Result<std::optional<std::string>> server_url(const std::optional<std::string>& flag) {
    if (flag) return flag;
    auto path = config::settings_path();
    if (!path) return path.error();
    auto file = config::Config::load(*path);
    if (!file) return file.error();
    if (!*file) return std::optional<std::string>{};
    return std::optional<std::string>((*file)->url);
}

Result<Settings> settings(const Args& args, const std::optional<config::Config>& file, const std::string& hostname) {
    std::string address, token, runner_id;
    bool test = args.test;
    if (args.token) {
        if (args.url) address = *args.url;
        else if (development_endpoint) address = *development_endpoint;
        else return Error(token_without_url_text);
        token = *args.token;
        runner_id = args.runner_id.value_or(config::normalize_runner_id(hostname));
    } else if (!file) {
        return Error(not_enrolled_text);
    } else {
        address = args.url.value_or(file->url);
        token = file->token;
        runner_id = args.runner_id.value_or(file->runnerId);
        test = test || file->test;
    }
    if (!config::valid_runner_id(runner_id))
        return Error(fmt::format("runner id `{}` isn't valid: use lowercase letters, digits and dashes (e.g. `{}`)",
                                 runner_id, config::normalize_runner_id(runner_id)));
    auto endpoint = config::ws_endpoint(address);
    if (!endpoint) return endpoint.error();
    // Checked here too so that `run` stops at once instead of retrying a connection that is always refused.
    if (auto target = destination::read(*endpoint, destination::Protocol::websocket); !target) return target.error();
    return Settings{*endpoint, token, runner_id, test};
}

}  // namespace runner
