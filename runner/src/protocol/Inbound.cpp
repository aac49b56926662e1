#include "protocol/Inbound.h"

#include <array>

namespace protocol {

namespace {

template <class R>
wire::ReadError read_payload(const wire::Node& node, R& out) {
    if (node.is(wire::Node::Kind::Object)) return wire::detail::read_record_members(node.members, out, true);
    return wire::detail::read_record_items(node.items, 1, out, "a message");
}

}  // namespace

Decoded decode(std::string_view text) {
    Decoded decoded;
    auto parsed = wire::parse(text);
    const auto envelope_fault = [&](std::string error) {
        decoded.error = std::move(error) + " at " + parsed.place;
        return decoded;
    };
    if (!parsed.node) return envelope_fault(parsed.error);
    const wire::Node& node = *parsed.node;

    const wire::Node* kind = nullptr;
    if (node.is(wire::Node::Kind::Object)) {
        for (const auto& [key, value] : node.members) {
            if (key != "type") continue;
            if (kind) return envelope_fault("duplicate field `type`");
            kind = &value;
        }
        if (!kind) return envelope_fault("missing field `type`");
    } else if (node.is(wire::Node::Kind::Array)) {
        if (node.items.empty()) return envelope_fault("missing field `type`");
        kind = &node.items.front();
    } else {
        return envelope_fault(wire::invalid_type(node, "a message object"));
    }
    if (!kind->is(wire::Node::Kind::String)) return envelope_fault(wire::invalid_type(*kind, "a message kind"));

    bool known = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                using Kind = std::variant_alternative_t<I, Inbound>;
                if constexpr (!std::is_same_v<Kind, inbound::Unknown>) {
                    if (known || kind->string != Kind::type) return;
                    known = true;
                    Kind message{};
                    if (auto error = read_payload(node, message))
                        decoded.error = std::move(*error);
                    else
                        decoded.message = Inbound(std::move(message));
                }
            }(),
            ...);
    }(std::make_index_sequence<std::variant_size_v<Inbound>>{});
    if (known) return decoded;

    if (node.is(wire::Node::Kind::Array) && node.items.size() > 1) {
        decoded.error = "invalid length " + std::to_string(node.items.size() - 1) + ", expected no payload";
        return decoded;
    }
    decoded.message = Inbound(inbound::Unknown{kind->string});
    return decoded;
}

}  // namespace protocol
