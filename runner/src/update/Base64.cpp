#include "update/Base64.h"

#include <array>
#include <cstdint>

namespace update {

namespace {

enum class Alphabet { standard, url };

// The value of one character in the alphabet, or -1.
int sextet(char c, Alphabet alphabet) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (alphabet == Alphabet::standard) return c == '+' ? 62 : c == '/' ? 63 : -1;
    return c == '-' ? 62 : c == '_' ? 63 : -1;
}

// Decodes characters without padding. A final group of one character cannot hold a byte, and the bits
// below the last whole byte must be zero.
std::optional<std::string> decode_unpadded(std::string_view text, Alphabet alphabet) {
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int value = sextet(c, alphabet);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    const std::string_view body = text.substr(0, text.size() - padding);
    if (body.size() % 4 == 1) return std::nullopt;
    // Exactly the padding that the last group needs: "xx==" or "xxx=".
    if (padding != (4 - body.size() % 4) % 4) return std::nullopt;
    return decode_unpadded(body, Alphabet::standard);
}

std::optional<std::string> decode_base64url(std::string_view text) { return decode_unpadded(text, Alphabet::url); }

}  // namespace update
