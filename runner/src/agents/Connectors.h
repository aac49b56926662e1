#pragma once
// The organisation's MCP connectors handed to an agent: claude reads them from a per-session file only its
// user can read (written by hooks::Hooks), codex from -c overrides that name environment variables, whose
// values reach it through the session's secrets file. No secret value is ever on a command line.
#include "base/Errors.h"

#include <TarvoKit/Wire/Connectors.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace agents {

// Refuses connectors that could break out of the files and scripts they are written into: a name outside
// [A-Za-z0-9_-] or the runner's own "tarvo", an environment key that is no variable name, and two entries
// that would share one environment variable.
errors::Status check_connectors(const std::vector<Wire::McpConnector>& connectors);

// claude: --mcp-config= with the session's connector file, when there is one; codex: its -c overrides.
std::vector<std::string> connector_args(std::string_view agent, const std::optional<std::filesystem::path>& file,
                                        const std::vector<Wire::McpConnector>& connectors);

// TARVO_MCP_<NAME>__<KEY>, every character other than a letter or a digit written as "_".
std::string connector_env_name(std::string_view name, std::string_view key);

// The variables that carry codex's connector secrets: a stdio connector's environment, an http one's headers.
std::vector<std::pair<std::string, std::string>> codex_connector_env(const std::vector<Wire::McpConnector>& connectors);

}  // namespace agents
