#pragma once
// "task.images": the factory asks where a task's images are on this machine. They are fetched (or found
// in the cache) in a task of its own, answered with one "task.images.fetched".
#include "protocol/Inbound.h"
#include "protocol/Row.h"

namespace images::routes {

boost::asio::awaitable<void> fetch(dispatch::Shared shared, const protocol::inbound::TaskImages& m);

}  // namespace images::routes
