#include "cli/Command.h"

#include "cli/Commands.h"
#include "cli/Doctor.h"
#include "cli/Run.h"
#include "locks/Command.h"
#include "mcp/Server.h"
#include "secrets/Command.h"
#include "telemetry/Telemetry.h"

#include <iostream>
#include <type_traits>

namespace asio = boost::asio;
using errors::Error;
using errors::Status;

namespace runner {

namespace {

struct SecretsHandlers {
    Status operator()(const SecretsCmd::Pull& c) const {
        return secrets::cli({.list = false, .repo = c.repo, .out = c.out, .force = c.force, .tmux_socket = c.tmux_socket},
                            std::cout);
    }
    Status operator()(const SecretsCmd::List& c) const {
        return secrets::cli({.list = true, .repo = c.repo, .out = {}, .force = false, .tmux_socket = c.tmux_socket},
                            std::cout);
    }
};

// One handler per subcommand; `command` picks the one that matches the parsed case. Only the daemon ends
// and `lock` (the locked command's) end with a status of their own; every other subcommand succeeds with 0.
struct Handlers {
    const telemetry::Guard& reporting;

    asio::awaitable<errors::Result<int>> operator()(const Cmd::Run& c) const { co_return co_await run(c.args); }
    asio::awaitable<Status> operator()(const Cmd::Enroll& c) const {
        auto code = c.code_stdin ? read_code(std::cin) : errors::Result<std::string>(c.code);
        if (!code) co_return code.error();
        co_return co_await enroll(c.url, std::move(*code), c.runner_id, c.test);
    }
    asio::awaitable<Status> operator()(const Cmd::Install& c) const { co_return install(c.dry_run); }
    asio::awaitable<Status> operator()(const Cmd::Uninstall& c) const {
        co_return co_await uninstall(c.dry_run, c.unenroll);
    }
    asio::awaitable<Status> operator()(const Cmd::Unenroll& c) const {
        co_return co_await unenroll(c.dry_run, c.local_only);
    }
    asio::awaitable<Status> operator()(const Cmd::Doctor& c) const { co_return doctor::run(c.fix); }
    asio::awaitable<Status> operator()(const Cmd::Status& c) const { co_return status(c.url); }
    asio::awaitable<Status> operator()(const Cmd::Start& c) const { co_return start(c.dry_run); }
    asio::awaitable<Status> operator()(const Cmd::Stop& c) const { co_return stop(c.dry_run); }
    asio::awaitable<Status> operator()(const Cmd::Restart&) const { co_return restart(); }
    asio::awaitable<Status> operator()(const Cmd::SentryTest& c) const {
        co_return co_await telemetry::test(reporting, c.url);
    }
    asio::awaitable<Status> operator()(const Cmd::Update& c) const {
        co_return co_await self_update(c.url, c.check, c.force);
    }
    asio::awaitable<Status> operator()(const Cmd::Secrets& c) const { co_return std::visit(SecretsHandlers{}, c.cmd.value); }
    asio::awaitable<errors::Result<int>> operator()(const Cmd::Lock& c) const {
        co_return locks::cli({c.name, c.slots, c.timeout, c.tmux_socket, c.command});
    }
    asio::awaitable<Status> operator()(const Cmd::Locks& c) const { co_return locks::list_cli(c.tmux_socket, std::cout); }
    asio::awaitable<Status> operator()(const Cmd::Mcp&) const { mcp::serve(); }
};

}  // namespace

asio::awaitable<errors::Result<int>> command(Cli cli, std::string program, const telemetry::Guard& reporting) {
    if (!cli.cmd) {
        std::cout << short_help(program) << std::flush;
        if (!std::cout) co_return Error("writing the help to standard output failed");
        co_return 0;
    }
    const auto exit_status = [&reporting]<class Case>(const Case& chosen) -> asio::awaitable<errors::Result<int>> {
        const Handlers handlers{reporting};
        if constexpr (std::is_same_v<Case, Cmd::Run> || std::is_same_v<Case, Cmd::Lock>) {
            co_return co_await handlers(chosen);
        } else {
            const Status done = co_await handlers(chosen);
            if (!done) co_return done.error();
            co_return 0;
        }
    };
    co_return co_await std::visit(exit_status, cli.cmd->value);
}

}  // namespace runner
