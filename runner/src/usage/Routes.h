#pragma once
// The factory's settings for the usage reporter and its ask for a fresh reading, both applied at once;
// neither is answered directly: the reporter's next "usage" message is the answer. Usage reports are
// stale offline: the next connection gets them all again.
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "usage/Store.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <tuple>

namespace usage::routes {

// What the usage handlers are given.
struct Needs {
    std::shared_ptr<usage::Store> usage;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (usage))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

void configure(const Needs& shared, in::UsageConfig m);
void refresh(const Needs& shared, in::UsageRefresh m);

inline constexpr auto rows = std::tuple{
    Row<in::UsageConfig>{.handler = &configure, .waits = protocol::Waits::nobody},
    Row<in::UsageRefresh, protocol::outbound::Usage>{.handler = &refresh, .waits = protocol::Waits::nobody,
                                                      .stale_offline = true},
};

}  // namespace usage::routes
