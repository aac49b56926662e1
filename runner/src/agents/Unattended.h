#pragma once
// How far an agent in a session nobody watches may act without asking, as the agent's own permission
// arguments, and which of the organisation's connectors an agent may be handed.
#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/TaskStart.h>

#include <string>
#include <string_view>
#include <vector>

namespace agents {

// The factory's policy and, never on the wire, the connectors whose tools need no approval.
struct Unattended : Wire::Unattended {
    std::vector<std::string> connectors;

    // `policy` with the names of the connectors marked for automatic approval, in list order.
    static Unattended with_connectors(const Wire::Unattended& policy,
                                      const std::vector<Wire::McpConnector>& connectors);
};

// The permission arguments of an unattended session: claude's and codex's own, nothing for any other id.
std::vector<std::string> permission_args(std::string_view agent, const Unattended& unattended);

// Claude's pre-approved tools in project mode: the runner's own tool server, the auto-allowed connectors,
// then git and the program of every piece of the policy's commands, each once.
std::string allowed_tools(const Unattended& unattended);

// A stdio connector with a command, or an http connector with an address.
bool usable(const Wire::McpConnector& connector);

}  // namespace agents
