#pragma once
// Sharing a local port through the factory. The port module is not part of this build: each order is
// answered with "port.error" for its port.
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

inline constexpr auto rows = std::tuple{
    protocol::Row<in::PortShare>{.failure = port_failure},
    protocol::Row<in::PortUnshare>{.failure = port_failure},
};

}  // namespace ports::routes
