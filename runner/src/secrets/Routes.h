#pragma once
// The factory's reply to a secrets request of the runner. Inline, so replies reach their waiters in
// arrival order.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace secrets::routes {

namespace in = protocol::inbound;

void reply(const dispatch::Shared& shared, in::SecretsReply m);

inline constexpr auto rows = std::tuple{
    protocol::Row<in::SecretsReply>{.handler = &reply, .waits = protocol::Waits::nobody},
};

}  // namespace secrets::routes
