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

// One message as the gate reads it: its JSON tree and its compact text.
struct MessageParts {
    std::function<boost::json::value()> tree;
    std::function<std::string()> text;
};
// The message's text as it goes out: secret values scrubbed, bad UTF-8 made U+FFFD; its size unchecked.
errors::Result<std::string> gated_text(const MessageParts& message);

// The part of the gate that does not depend on the message type.
struct FrameParts {
    MessageParts message;
    // The gated text of the short answer that replaces the message when it is `size` bytes, if it has one.
    std::function<errors::Result<std::optional<std::string>>(std::size_t)> replacement;
};
errors::Result<std::optional<std::string>> text_frame(const FrameParts& parts);

template <Outgoing Message>
MessageParts message_parts(const Message& message) {
    return MessageParts{
        [&] { return boost::json::value(message.to_json()); },
        [&] { return std::string(message.to_text()); },
    };
}

// The text of one text frame, nothing when the message must not be sent, or an error when it cannot be
// written. A message too big to send is replaced by what `replacement` gives for it, if anything, and
// only when that is small enough itself: what is still too big is dropped.
template <Outgoing Message, Replacing<Message> Smaller>
errors::Result<std::optional<std::string>> text_message(const Message& message, const Smaller& replacement) {
    return text_frame(FrameParts{
        message_parts(message),
        [&](std::size_t size) -> errors::Result<std::optional<std::string>> {
            const std::optional<Message> smaller = replacement(size);
            if (!smaller) return std::optional<std::string>{};
            auto text = gated_text(message_parts(*smaller));
            if (!text) return text.error();
            return std::optional<std::string>(std::move(*text));
        },
    });
}

}  // namespace runner
