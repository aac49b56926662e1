// `tarvo-runner secrets pull` and `secrets list`: a repo's secrets from the factory, for a checkout.
#include "cli/Options.h"
#include "cli/Verb.h"
#include "secrets/Command.h"

#include <iostream>

namespace runner {

namespace {

void declare_secrets(CLI::App& app, secrets::CliRequest& request, Declared&) {
    app.require_subcommand(1);
    auto* pull = app.add_subcommand(
        "pull", "Write the repo's secrets to a gitignored env file (.env.local at the checkout's root), mode 0600");
    text_option(*pull, "repo", request.repo, "REPO", "owner/name. Defaults to the GitHub repo behind this checkout's origin");
    // An empty path leaves the default place.
    const auto out = [&request](const std::string& path) {
        if (!path.empty()) request.out = std::filesystem::path(path);
    };
    pull->add_option_function<std::string>("--out", out, "Where to write them")->type_name("OUT")->option_text("OUT");
    pull->add_flag("--force", request.force, "Write even when git doesn't say the file is ignored");
    tmux_socket(*pull, request.tmux_socket,
                "The runner's tmux server socket name, as `tarvo-runner run --tmux-socket` was given");
    auto* list = app.add_subcommand("list", "List the repo's secrets by name (no values)");
    text_option(*list, "repo", request.repo, "REPO", "");
    tmux_socket(*list, request.tmux_socket, "");
    list->final_callback([&request] { request.list = true; });
    app.add_subcommand("help", "Print this message or the help of the given subcommand(s)");
}

boost::asio::awaitable<errors::Result<int>> run_secrets(const secrets::CliRequest& request, const telemetry::Guard&) {
    co_return exit_status(secrets::cli(request, std::cout));
}

}  // namespace

extern const Verb secrets_verb = verb<secrets::CliRequest, declare_secrets, run_secrets>({
    .name = "secrets",
    .help = "A repo's secrets from the factory, for your own checkout",
});

}  // namespace runner
