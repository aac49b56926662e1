#pragma once
// The usage reporter's settings, applied inline, and the factory's ask for a fresh report, which this
// build cannot make yet. Usage reports are stale offline: the next connection gets a fresh one.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace usage::routes {

namespace in = protocol::inbound;

void configure(const dispatch::Shared& shared, in::UsageConfig m);

inline constexpr auto rows = std::tuple{
    protocol::Row<in::UsageConfig>{.handler = &configure, .waits = protocol::Waits::nobody},
    protocol::Row<in::UsageRefresh, protocol::outbound::Usage>{.waits = protocol::Waits::nobody,
                                                                .stale_offline = true},
};

}  // namespace usage::routes
