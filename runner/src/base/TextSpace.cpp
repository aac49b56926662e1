#include "base/TextSpace.h"

namespace text {

namespace {

bool is_space_code(char32_t c) {
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

unsigned char byte(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

bool continuation(std::string_view text, std::size_t at) { return at < text.size() && (byte(text, at) & 0xC0) == 0x80; }

}  // namespace

std::size_t space_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const unsigned char lead = byte(text, at);
    if (lead < 0x80) return is_space_code(lead) ? 1 : 0;
    // Every white-space character outside ASCII takes two or three bytes.
    if (lead >= 0xC2 && lead <= 0xDF && continuation(text, at + 1)) {
        const char32_t c = (char32_t(lead & 0x1F) << 6) | (byte(text, at + 1) & 0x3F);
        return is_space_code(c) ? 2 : 0;
    }
    if (lead >= 0xE1 && lead <= 0xE3 && continuation(text, at + 1) && continuation(text, at + 2)) {
        const char32_t c = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(text, at + 1) & 0x3F) << 6) |
                           (byte(text, at + 2) & 0x3F);
        return is_space_code(c) ? 3 : 0;
    }
    return 0;
}

std::size_t space_before(std::string_view text, std::size_t end) {
    // A white-space character outside ASCII ends in a continuation byte: before an ASCII byte, only that
    // byte can be one.
    if (end > 0 && byte(text, end - 1) < 0x80) return is_space_code(byte(text, end - 1)) ? 1 : 0;
    for (std::size_t length = 1; length <= 3 && length <= end; ++length)
        if (space_at(text, end - length) == length) return length;
    return 0;
}

std::string_view trim_space_start(std::string_view text) {
    std::size_t at = 0;
    while (const std::size_t n = space_at(text, at)) at += n;
    return text.substr(at);
}

std::string_view trim_space(std::string_view text) {
    text = trim_space_start(text);
    std::size_t end = text.size();
    while (const std::size_t n = space_before(text, end)) end -= n;
    return text.substr(0, end);
}

bool is_blank(std::string_view text) { return trim_space_start(text).empty(); }

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    std::size_t start = 0;
    while (at < text.size()) {
        if (const std::size_t n = space_at(text, at)) {
            if (at > start) out.push_back(text.substr(start, at - start));
            at += n;
            start = at;
        } else {
            ++at;
        }
    }
    if (at > start) out.push_back(text.substr(start, at - start));
    return out;
}

}  // namespace text
