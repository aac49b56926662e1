#pragma once
// "task.images": the factory asks where a task's images are on this machine. They are fetched (or found
// in the cache) in a task of its own, answered with one "task.images.fetched".
#include "connection/Sender.h"
#include "proof/Origin.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <optional>

namespace images::routes {

// What the images handlers are given.
struct Needs {
    std::shared_ptr<connection::Sender> outbox;
    std::optional<proof::Origin> origin;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (outbox, origin))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

boost::asio::awaitable<void> fetch(Needs shared, const protocol::inbound::TaskImages& m);

}  // namespace images::routes
