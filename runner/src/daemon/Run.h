#pragma once
// `run`: the runner's daemon. It resolves the connection settings, refuses to start beside the runner the
// installed service already runs, and then connects to the factory again and again with back-off.
#include "cli/Cli.h"
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>

namespace runner {

// The body of `tarvo-runner run`; returns only when set-up fails.
boost::asio::awaitable<errors::Status> run(Args args);

}  // namespace runner
