// `tarvo-runner locks`: the shared resource locks on this machine.
#include "cli/Options.h"
#include "cli/Verb.h"
#include "locks/Command.h"

#include <iostream>

namespace runner {

namespace {

struct LocksOptions {
    std::string tmux_socket;
};

void declare_locks(CLI::App& app, LocksOptions& options, Declared&) { tmux_socket(app, options.tmux_socket, ""); }

boost::asio::awaitable<errors::Result<int>> run_locks(const LocksOptions& options, const telemetry::Guard&) {
    co_return exit_status(locks::list_cli(options.tmux_socket, std::cout));
}

}  // namespace

extern const Verb locks_verb = verb<LocksOptions, declare_locks, run_locks>({
    .name = "locks",
    .help = "List shared resource locks on this machine, with who holds and waits for each",
});

}  // namespace runner
