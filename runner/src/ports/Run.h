#pragma once
// ports::run: one short outside command (the Tailscale tool) with a time limit, giving
// its standard output or one line a person can read. Those lines reach the factory in "port.error", so
// their wording is fixed here.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <string>
#include <vector>

namespace ports {

// The standard output, trimmed; or an error whose message says what went wrong.
using Ran = errors::Result<std::string>;

boost::asio::awaitable<Ran> run(std::string program, std::vector<std::string> arguments,
                                std::chrono::steady_clock::duration limit);

// The name messages use for a program: the last component of its path.
std::string program_name(std::string_view program);

}  // namespace ports
