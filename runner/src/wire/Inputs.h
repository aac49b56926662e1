#pragma once
// How the runner reads two records of the factory's messages its own way: session input, and the
// transport of a tool connector.
#include "wire/Read.h"

#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/SessionEvents.h>

namespace wire {

// Closed: a kind other than the three inputs fails the frame. The kind may also be given by its index.
ReadError read_custom(const Node& node, Wire::SessionInput& out);

// Any word but "stdio" and "http" is kept as it is: such a connector is never handed to an agent. The
// word may also stand as the single key of an object whose value is null.
ReadError read_custom(const Node& node, Wire::McpTransport& out);

}  // namespace wire
