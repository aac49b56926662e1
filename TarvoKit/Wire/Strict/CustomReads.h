#pragma once
// How the runner reads records of the protocol its own way: session input, the transport of a tool
// connector, and the words of its messages that end with "other".
#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/SessionEvents.h>
#include <TarvoKit/Wire/Strict/Read.h>

namespace wire {

// Closed: a kind other than the three inputs fails the frame. The kind may also be given by its index.
ReadError read_custom(const Node& node, Wire::SessionInput& out);

// Any word but "stdio" and "http" is kept as it is: such a connector is never handed to an agent. The
// word may also stand as the single key of an object whose value is null.
ReadError read_custom(const Node& node, Wire::McpTransport& out);

// The runner writes "other" for anything its named words do not cover, as a case of its own after them:
// read, by its word or its index, as the catch-all holding "other".
ReadError read_custom(const Node& node, Wire::AgentState& out);
ReadError read_custom(const Node& node, Wire::AgentLoginState& out);
ReadError read_custom(const Node& node, Wire::NotRunKind& out);
ReadError read_custom(const Node& node, Wire::DraftLineKind& out);
ReadError read_custom(const Node& node, Wire::PromptKind& out);
ReadError read_custom(const Node& node, Wire::PromptChoice& out);
ReadError read_custom(const Node& node, Wire::TurnState& out);

}  // namespace wire
