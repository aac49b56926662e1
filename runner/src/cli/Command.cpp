#include "cli/Command.h"

#include "cli/Verb.h"

#include <iostream>

namespace asio = boost::asio;
using errors::Error;

namespace runner {

asio::awaitable<errors::Result<int>> command(Cli cli, std::string program, const telemetry::Guard& reporting) {
    if (!cli.chosen) {
        std::cout << short_help(program) << std::flush;
        if (!std::cout) co_return Error("writing the help to standard output failed");
        co_return 0;
    }
    co_return co_await cli.chosen->verb->run(cli.chosen->options, reporting);
}

}  // namespace runner
