#pragma once
// The organisation's MCP connectors handed to an agent: claude reads them from a per-session file only its
// user can read, codex from -c overrides that name environment variables, whose values reach it through
// the session's secrets file. No secret value is ever on a command line.
#include "base/Errors.h"
#include "wire/Uuid.h"

#include <TarvoKit/Wire/Connectors.h>

#include <boost/json/object.hpp>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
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

// The "mcpServers" object of a session's connector file: one entry per usable connector, the later of two
// of one name winning.
boost::json::object connectors_config(const std::vector<Wire::McpConnector>& connectors);

// <dir>/mcp-session-<id>.json
std::filesystem::path session_mcp_config_path(const std::filesystem::path& dir, const wire::Uuid& session);
// Writes the session's connector file (mode 0600, atomically) and gives its path; none without connectors.
errors::Result<std::optional<std::filesystem::path>> write_session_mcp_config(
    const std::filesystem::path& dir, const wire::Uuid& session, const std::vector<Wire::McpConnector>& connectors);
// Deletes the session's connector file; a file already gone is no error.
void remove_session_mcp_config(const std::filesystem::path& dir, const wire::Uuid& session);
// Deletes the connector files of sessions not in `live`; how many were deleted.
std::size_t sweep_session_mcp_configs(const std::filesystem::path& dir, const std::set<wire::Uuid>& live);

}  // namespace agents
