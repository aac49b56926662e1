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

namespace runner {

inline constexpr std::size_t max_frame_bytes = 4'194'304;

// What a message bound for the factory offers the gate: its JSON tree, its compact text written directly
// (keys in field order), and the short answer that replaces it when it is too big (none for most kinds).
template <class Message>
concept Outgoing = requires(const Message& message, std::size_t size) {
    { message.to_json() } -> std::convertible_to<boost::json::value>;
    { message.to_text() } -> std::convertible_to<std::string>;
    { Message::oversized(message, size) } -> std::same_as<std::optional<Message>>;
};

// The part of the gate that does not depend on the message type.
struct FrameParts {
    std::function<boost::json::value()> tree;
    std::function<std::string()> text;
    std::function<std::optional<std::string>(std::size_t)> replacement;  // the replacement's text, if any
};
errors::Result<std::optional<std::string>> text_frame(const FrameParts& parts);

// The text of one text frame, nothing when the message must not be sent, or an error when it cannot be written.
template <Outgoing Message>
errors::Result<std::optional<std::string>> text_message(const Message& message) {
    return text_frame(FrameParts{
        [&] { return boost::json::value(message.to_json()); },
        [&] { return std::string(message.to_text()); },
        [&](std::size_t size) -> std::optional<std::string> {
            auto smaller = Message::oversized(message, size);
            if (!smaller) return std::nullopt;
            return std::string(smaller->to_text());
        },
    });
}

}  // namespace runner
