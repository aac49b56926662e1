#pragma once
// Sharing a session's port on the tailnet and withdrawing it. The work runs in the background; a failure
// is answered with "port.error" for its port, success shows in the next ports report.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace ports::routes {

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> port_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto port = f.port("port");
    if (!port) return std::nullopt;
    return protocol::outbound::PortError{*port, why.message};
}

void share(const dispatch::Shared& shared, in::PortShare m);
void unshare(const dispatch::Shared& shared, in::PortUnshare m);

inline constexpr auto rows = std::tuple{
    protocol::Row<in::PortShare>{.handler = &share, .failure = port_failure},
    protocol::Row<in::PortUnshare>{.handler = &unshare, .failure = port_failure},
};

}  // namespace ports::routes
