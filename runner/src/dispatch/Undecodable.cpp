#include "dispatch/Undecodable.h"

#include "dispatch/Kinds.h"

#include <TarvoKit/Wire/Strict/Read.h>

namespace dispatch {

namespace {

// The kind named by the frame: "type" in the object form (given once, as a string), the first item in
// the array form.
std::optional<std::string> kind_of(const wire::Node& frame) {
    const wire::Node* kind = nullptr;
    if (frame.is(wire::Node::Kind::Object)) {
        for (const auto& [name, value] : frame.members) {
            if (name != "type") continue;
            if (kind) return std::nullopt;
            kind = &value;
        }
    } else if (frame.is(wire::Node::Kind::Array) && !frame.items.empty()) {
        kind = &frame.items.front();
    }
    if (!kind || !kind->is(wire::Node::Kind::String)) return std::nullopt;
    return kind->string;
}

}  // namespace

std::optional<protocol::Outbound> undecodable_reply(std::string_view text, const std::string& error) {
    const auto parsed = wire::parse(text);
    if (!parsed.node) return std::nullopt;
    const auto kind = kind_of(*parsed.node);
    if (!kind) return std::nullopt;
    protocol::Failed why{protocol::Cause::unreadable, "The runner couldn't read this request: "};
    why.message += error;
    std::optional<protocol::Outbound> reply;
    table::for_each_row([&](const auto& row) {
        using Row = std::remove_cvref_t<decltype(row)>;
        if (protocol::given(row.failure) && *kind == Row::literal)
            reply = row.failure(protocol::FrameFields<typename Row::Payload>(*parsed.node), why);
    });
    return reply;
}

}  // namespace dispatch
