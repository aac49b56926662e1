#pragma once
// How an agent is told to start the runner's tool server: the entry under "mcpServers" in an MCP
// configuration file, and what an agent that takes its settings as overrides needs to know besides.
#include <array>
#include <boost/json/object.hpp>
#include <chrono>
#include <string>
#include <string_view>

namespace mcp {

// The name the agents know the tool server by.
inline constexpr std::string_view kServerName = "tarvo";
// The runner's own executable is the server; these are its arguments.
inline constexpr std::string_view kServerArgument = "mcp";
// The tool server finds the daemon and its session through these, so an agent must pass them on.
inline constexpr std::array<std::string_view, 2> kPassedVariables = {"TARVO_SESSION_ID", "TARVO_HOOK_SOCKET"};
// What one tool call may take: longer than the longest wait the tools allow (600 s) and its polls.
inline constexpr std::chrono::seconds kToolTimeout{660};

// {"args": ["mcp"], "command": <exe>}: the tool server's entry, keyed kServerName under "mcpServers".
boost::json::object server_entry(std::string_view exe);

}  // namespace mcp
