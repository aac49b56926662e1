#include "base/TextMessage.h"

#include "base/SecretValues.h"
#include "base/Text.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json.hpp>
#include <spdlog/spdlog.h>

namespace runner {

namespace {

// A text frame must be valid UTF-8; a stray byte in a string (a file name, a terminal capture) becomes U+FFFD
// instead of breaking the connection.
std::string valid_frame(std::string text) {
    if (text::is_valid_utf8(text)) return text;
    return text::valid_utf8(text);
}

// The first characters of a message for its log line, never cut inside a character.
std::string preview(const std::string& text) {
    const std::size_t cut = text::utf8_prefix(text, 60);
    return cut == 60 ? text.substr(0, 60) : std::string();
}

}  // namespace

errors::Result<std::string> gated_text(const MessageParts& message) {
    std::string text;
    try {
        if (secrets::any()) {
            boost::json::value tree = message.tree();
            secrets::scrub_json(tree);
            text = wire::tree_text(tree);
        } else {
            text = message.text();
        }
    } catch (const std::exception& e) {
        return errors::Error(e.what()).context("writing a message for the factory");
    }
    return valid_frame(std::move(text));
}

errors::Result<std::optional<std::string>> text_frame(const FrameParts& parts) {
    auto text = gated_text(parts.message);
    if (!text) return text.error();
    if (text->size() <= max_frame_bytes) return std::optional<std::string>(std::move(*text));

    const std::string shown = preview(*text);
    const std::size_t size = text->size();
    text->clear();
    text->shrink_to_fit();
    auto replacement = parts.replacement(size);
    if (!replacement) return replacement.error();
    // A reply that is still too big would be refused as the answer was, and again after every reconnection.
    if (*replacement && (*replacement)->size() > max_frame_bytes) {
        spdlog::warn("not sending a {} byte message (over {}), nor its {} byte error reply: {}\u2026", size,
                     max_frame_bytes, (*replacement)->size(), shown);
        return std::optional<std::string>{};
    }
    spdlog::warn("not sending a {} byte message (over {}): {}\u2026", size, max_frame_bytes, shown);
    return replacement;
}

}  // namespace runner
