#pragma once
// The factory's settings for the usage reporter and its ask for a fresh reading, both applied at once;
// neither is answered directly: the reporter's next "usage" message is the answer. Usage reports are
// stale offline: the next connection gets them all again.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace usage::routes {

namespace in = protocol::inbound;

void configure(const dispatch::Shared& shared, in::UsageConfig m);
void refresh(const dispatch::Shared& shared, in::UsageRefresh m);

inline constexpr auto rows = std::tuple{
    protocol::Row<in::UsageConfig>{.handler = &configure, .waits = protocol::Waits::nobody},
    protocol::Row<in::UsageRefresh, protocol::outbound::Usage>{.handler = &refresh, .waits = protocol::Waits::nobody,
                                                                .stale_offline = true},
};

}  // namespace usage::routes
