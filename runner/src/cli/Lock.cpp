// `tarvo-runner lock NAME -- COMMAND...`: runs a command holding a slot of a shared resource lock.
#include "cli/Options.h"
#include "cli/Verb.h"
#include "locks/Command.h"

namespace runner {

namespace {

void declare_lock(CLI::App& app, locks::LockCommand& lock, Declared& declared) {
    app.add_option("name", lock.name, "The resource, any name: everything that locks the same name takes turns")
        ->required()
        ->type_name("NAME")
        ->option_text("NAME");
    // No slots at all would queue every caller forever.
    app.add_option("--slots", lock.slots,
                   "How many may hold it at once, unless ~/.config/tarvo/locks.toml sets this machine's count")
        ->check(whole_number<std::uint32_t>(1))
        ->option_text("SLOTS [default: 1]");
    app.add_option_function<std::uint64_t>(
           "--timeout", [&lock](const std::uint64_t& v) { lock.timeout = v; },
           "Give up (exit 1) after waiting this many seconds")
        ->check(whole_number<std::uint64_t>(0))
        ->type_name("TIMEOUT")
        ->option_text("TIMEOUT");
    tmux_socket(app, lock.tmux_socket, "");
    app.footer("Arguments:\n  COMMAND...  The command, after `--`");
    declared.command = &lock.command;
}

// The locked command's own exit status.
boost::asio::awaitable<errors::Result<int>> run_lock(const locks::LockCommand& lock, const telemetry::Guard&) {
    co_return locks::cli(lock);
}

}  // namespace

extern const Verb lock_verb = verb<locks::LockCommand, declare_lock, run_lock>({
    .name = "lock",
    .help = "Run a command holding a slot of a shared resource lock (e.g. ios-simulator, rails-test-db), waiting in "
            "line first if others hold every slot. Without a runner, it runs the command unlocked",
    .command_usage = "lock NAME -- COMMAND...",
});

}  // namespace runner
