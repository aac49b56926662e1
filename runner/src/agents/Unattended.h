#pragma once
// The permission policy of a session nobody watches, as the agent applies it, and the connectors an
// agent may be handed.
#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/TaskStart.h>

#include <string>
#include <vector>

namespace agents {

// The factory's policy and, never on the wire, the connectors whose tools the agent may use without
// asking.
struct Unattended : Wire::Unattended {
    std::vector<std::string> allowed_connectors;
};

// `policy` with the names of the connectors marked for automatic approval, in list order.
Unattended with_connectors(const Wire::Unattended& policy, const std::vector<Wire::McpConnector>& connectors);

// A stdio connector with a command, or an http connector with an address.
bool usable(const Wire::McpConnector& connector);

}  // namespace agents
