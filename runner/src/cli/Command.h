#pragma once
// Runs the chosen subcommand to completion and returns its result unchanged.
#include "cli/Cli.h"
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <string>

namespace runner {

boost::asio::awaitable<errors::Status> command(Cli cli, std::string program);

}  // namespace runner
