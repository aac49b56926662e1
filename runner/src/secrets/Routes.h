#pragma once
// The factory's reply to a secrets request of the runner. Inline, so replies reach their waiters in
// arrival order.
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "secrets/Request.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <tuple>

namespace secrets::routes {

// What the secrets handlers are given.
struct Needs {
    std::shared_ptr<secrets::Requests> secrets;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (secrets))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

void reply(const Needs& shared, in::SecretsReply m);

inline constexpr auto rows = std::tuple{
    Row<in::SecretsReply>{.handler = &reply, .waits = protocol::Waits::nobody},
};

}  // namespace secrets::routes
