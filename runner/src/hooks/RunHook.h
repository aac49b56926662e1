#pragma once
// `tarvo-runner hook <agent>`: what the agents' hooks run. It hands the event to the daemon over the hook
// socket and exits with 0 whatever happens, so that an agent never depends on the runner being there.
#include "base/Errors.h"

#include <boost/json/value.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hooks {

// The most of standard input an event's payload is read from.
inline constexpr std::size_t kPayloadReadLimit = 16 * 1024 * 1024;

// The request line for an event: {"agent", "payload", "session"}, compact, no line feed. A payload too big
// for the socket has its long texts shortened (and, past that, only the members the runner reads kept),
// so that the event still arrives with what its prompt and activity need.
std::string hook_request(std::string_view agent, const boost::json::value& payload, std::string_view session);

// The payload text: the last argument after the agent when there is one, else standard input.
errors::Result<std::string> payload_text(const std::vector<std::string>& args, int input);

// Writes the request to the socket at `socket`.
errors::Status send_hook_request(const std::string& socket, std::string_view request);

// Runs the command on the process's arguments (the program and "hook" first) and ends the process.
[[noreturn]] void run_hook(int argc, char** argv);

}  // namespace hooks
