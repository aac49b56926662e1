#pragma once
// Runs the chosen subcommand to completion: the process's exit status, or the error that ends it.
#include "cli/Cli.h"
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <string>

namespace runner {

boost::asio::awaitable<errors::Result<int>> command(Cli cli, std::string program);

}  // namespace runner
