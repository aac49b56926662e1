#pragma once
// What the kind table says of the messages the runner sends: which answers a failure reply replaces
// when they are too big to send, and which messages the outbound channel may drop while offline.
#include "protocol/Outbound.h"

#include <cstddef>
#include <optional>

namespace dispatch {

// The short error answer sent in place of an answer whose text is `size` bytes, over the limit, so that
// the requester is not left waiting: the failure reply of the kind table's row that the message answers;
// none for messages that answer no request.
std::optional<protocol::Outbound> oversized(const protocol::Outbound& message, std::size_t size);

// Whether the message is stale by nature (a report the next connection sends afresh, a live event batch
// that a back-fill sends again): such messages may be dropped while the runner is offline. The answers
// of kinds whose rows say so are, and the runner's own periodic reports.
bool stale_offline(const protocol::Outbound& message);

// Both, for the outbound channel and the connection that takes from it.
protocol::Delivery delivery();

}  // namespace dispatch
