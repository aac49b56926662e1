#pragma once
// hooks::Hooks: the runner's hook wiring, built once when the daemon starts and shared read-only: the
// runner's own program, which the agents' hooks, status line and tool server run, the files that point the
// agents at it and the socket they talk to.
#include "base/Errors.h"

#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/Strict/Uuid.h>
#include <boost/json/object.hpp>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hooks {

struct Hooks {
    // The running program's path as text, invalid UTF-8 replaced by U+FFFD.
    std::string exe;
    std::filesystem::path socket;
    // Claude's settings file: its hook commands and status line.
    std::filesystem::path settings;
    // The tool-server configuration naming `tarvo-runner mcp`.
    std::filesystem::path mcp_config;
    // The runner's configuration directory.
    std::filesystem::path dir;

    // Writes Claude's settings file and the tool-server configuration into `dir` (named after `name`, the
    // runner's tmux server socket name, so two runners keep apart) and fixes the socket path.
    static errors::Result<Hooks> prepare(const std::filesystem::path& dir, std::string_view name);
    // The same with a given program path, for runners started from elsewhere and for tests.
    static errors::Result<Hooks> prepare_for(std::string exe, const std::filesystem::path& dir, std::string_view name);

    // The extra command-line arguments that point a `claude` or `codex` session at these files; none for
    // any other agent.
    std::vector<std::string> agent_args(std::string_view agent) const;

    // A session's own connector configuration (mode 0600: it holds the connectors' secrets); none when the
    // session brings no connectors.
    errors::Result<std::optional<std::filesystem::path>> write_session_mcp_config(
        const wire::Uuid& session, const std::vector<Wire::McpConnector>& connectors) const;
    void remove_session_mcp_config(const wire::Uuid& session) const;
    // Removes the connector configurations of sessions not in `live`; how many went.
    std::size_t sweep_session_mcp_configs(const std::set<wire::Uuid>& live) const;
    std::filesystem::path session_mcp_config(const wire::Uuid& session) const;
};

// The `mcpServers` object of a session's connector configuration.
boost::json::object connectors_config(const std::vector<Wire::McpConnector>& connectors);

// A JSON document with two-space indentation and every object's keys in ascending byte order.
std::string pretty_json(const boost::json::value& value);

}  // namespace hooks
