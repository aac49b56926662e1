#pragma once
// Sharing a session's port on the tailnet and withdrawing it. The work runs in the background; a failure
// is answered with "port.error" for its port, success shows in the next ports report.
#include "connection/Sender.h"
#include "ports/Watch.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "proxy/Proxy.h"
#include "runtime/TaskGroup.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <tuple>

namespace ports::routes {

// What the ports handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    std::shared_ptr<runtime::TaskGroup> tasks;
    std::shared_ptr<ports::Watch> port_watch;
    std::shared_ptr<proxy::Proxy> proxy;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, tasks, port_watch, proxy))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

inline std::optional<protocol::Outbound> port_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto port = f.port("port");
    if (!port) return std::nullopt;
    return protocol::outbound::PortError{*port, why.message};
}

void share(const Needs& shared, in::PortShare m);
void unshare(const Needs& shared, in::PortUnshare m);

inline constexpr auto rows = std::tuple{
    Row<in::PortShare>{.handler = &share, .failure = port_failure},
    Row<in::PortUnshare>{.handler = &unshare, .failure = port_failure},
};

}  // namespace ports::routes
