#include "agents/Unattended.h"

namespace agents {

Unattended with_connectors(const Wire::Unattended& policy, const std::vector<Wire::McpConnector>& connectors) {
    Unattended result{policy, {}};
    for (const auto& connector : connectors)
        if (connector.autoAllow) result.allowed_connectors.push_back(connector.name);
    return result;
}

bool usable(const Wire::McpConnector& connector) {
    return (connector.transport == Wire::McpTransport::stdio && connector.command) ||
           (connector.transport == Wire::McpTransport::http && connector.url);
}

}  // namespace agents
