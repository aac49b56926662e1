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

}  // namespace

errors::Result<std::optional<std::string>> text_frame(const FrameParts& parts) {
    std::string text;
    try {
        if (secrets::any()) {
            boost::json::value tree = parts.tree();
            secrets::scrub_json(tree);
            text = wire::tree_text(tree);
        } else {
            text = parts.text();
        }
    } catch (const std::exception& e) {
        return errors::Error(e.what()).context("writing a message for the factory");
    }
    text = valid_frame(std::move(text));
    if (text.size() <= max_frame_bytes) return std::optional<std::string>(std::move(text));

    const std::size_t cut = text::utf8_prefix(text, 60);
    const std::string_view preview = cut == 60 ? std::string_view(text).substr(0, 60) : std::string_view();
    spdlog::warn("not sending a {} byte message (over {}): {}\u2026", text.size(), max_frame_bytes, preview);
    const std::size_t size = text.size();
    text.clear();
    text.shrink_to_fit();
    std::optional<std::string> replacement;
    try {
        replacement = parts.replacement(size);
    } catch (const std::exception& e) {
        return errors::Error(e.what()).context("writing a message for the factory");
    }
    if (!replacement) return std::optional<std::string>{};
    return std::optional<std::string>(valid_frame(std::move(*replacement)));
}

}  // namespace runner
