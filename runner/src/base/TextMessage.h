#pragma once
// The one gate every frame to the factory passes: compact JSON, secret values scrubbed, at most 4 MiB.
#include "base/Errors.h"

#include <boost/json/value.hpp>
#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

namespace runner {

inline constexpr std::size_t max_frame_bytes = 4'194'304;

// What a message bound for the factory offers the gate: its JSON tree and its compact text written
// directly (keys in field order).
template <class Message>
concept Outgoing = requires(const Message& message) {
    { message.to_json() } -> std::convertible_to<boost::json::value>;
    { message.to_text() } -> std::convertible_to<std::string>;
};

// The short answer that replaces a message when its text is `size` bytes, too big (none for most kinds).
template <class Smaller, class Message>
concept Replacing = std::is_invocable_r_v<std::optional<Message>, const Smaller&, std::size_t>;

// The part of the gate that does not depend on the message type.
struct FrameParts {
    std::function<boost::json::value()> tree;
    std::function<std::string()> text;
    std::function<std::optional<std::string>(std::size_t)> replacement;  // the replacement's text, if any
};
errors::Result<std::optional<std::string>> text_frame(const FrameParts& parts);

// The text of one text frame, nothing when the message must not be sent, or an error when it cannot be
// written. A message too big to send is replaced by what `replacement` gives for it, if anything.
template <Outgoing Message, Replacing<Message> Smaller>
errors::Result<std::optional<std::string>> text_message(const Message& message, const Smaller& replacement) {
    return text_frame(FrameParts{
        [&] { return boost::json::value(message.to_json()); },
        [&] { return std::string(message.to_text()); },
        [&](std::size_t size) -> std::optional<std::string> {
            std::optional<Message> smaller = replacement(size);
            if (!smaller) return std::nullopt;
            return std::string(smaller->to_text());
        },
    });
}

}  // namespace runner
