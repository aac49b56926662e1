#pragma once
// Runs the chosen subcommand to completion: the process's exit status, or the error that ends it.
#include "cli/Cli.h"
#include "base/Errors.h"
#include "telemetry/Telemetry.h"

#include <boost/asio/awaitable.hpp>
#include <string>

namespace runner {

// `reporting` is the process's error reporting, which `sentry-test` tries out.
boost::asio::awaitable<errors::Result<int>> command(Cli cli, std::string program, const telemetry::Guard& reporting);

}  // namespace runner
