#include <TarvoKit/Wire/Strict/CustomReads.h>

namespace wire {

ReadError read_custom(const Node& node, Wire::SessionInput& out) {
    return read_union(node, out, "internally tagged enum SessionInput", true);
}

ReadError read_custom(const Node& node, Wire::McpTransport& out) {
    if (node.is(Node::Kind::Object)) {
        if (node.members.size() != 1)
            return "invalid value: " + describe(node) + ", expected map with a single key";
        if (!node.members.front().second.is(Node::Kind::Null))
            return "invalid type: " + describe(node.members.front().second) + ", expected unit";
        out = Wire::McpTransport::fromRaw(node.members.front().first);
        return std::nullopt;
    }
    if (!node.is(Node::Kind::String)) return invalid_type(node, "string or map");
    out = Wire::McpTransport::fromRaw(node.string);
    return std::nullopt;
}

ReadError read_custom(const Node& node, Wire::AgentState& out) {
    return detail::read_string_enum(node, out, true);
}

ReadError read_custom(const Node& node, Wire::AgentLoginState& out) {
    return detail::read_string_enum(node, out, true);
}

ReadError read_custom(const Node& node, Wire::NotRunKind& out) {
    return detail::read_string_enum(node, out, true);
}

ReadError read_custom(const Node& node, Wire::DraftLineKind& out) {
    return detail::read_string_enum(node, out, true);
}

ReadError read_custom(const Node& node, Wire::PromptKind& out) {
    return detail::read_string_enum(node, out, true);
}

ReadError read_custom(const Node& node, Wire::PromptChoice& out) {
    return detail::read_string_enum(node, out, true);
}

ReadError read_custom(const Node& node, Wire::TurnState& out) {
    return detail::read_string_enum(node, out, true);
}

}  // namespace wire
