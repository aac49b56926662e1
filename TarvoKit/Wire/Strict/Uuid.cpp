#include <TarvoKit/Wire/Strict/Uuid.h>

#include <random>

namespace wire {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    constexpr std::size_t kHyphenated = 36;
    constexpr std::size_t kBare = 32;
    // Only the hyphenated form follows the prefix or sits in braces; 32 bare digits stand alone.
    bool bare_allowed = true;
    if (text.starts_with("urn:uuid:")) {
        text.remove_prefix(9);
        bare_allowed = false;
    } else if (text.size() == kHyphenated + 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, kHyphenated);
    }
    const bool hyphenated = text.size() == kHyphenated;
    if (!hyphenated && !(bare_allowed && text.size() == kBare)) return std::nullopt;
    Uuid uuid;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (hyphenated && (at == 8 || at == 13 || at == 18 || at == 23)) {
            if (text[at] != '-') return std::nullopt;
            ++at;
        }
        const int high = hex_value(text[at]);
        const int low = hex_value(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        uuid.bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
        at += 2;
    }
    return uuid;
}

Uuid Uuid::v4() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    Uuid uuid;
    for (std::size_t i = 0; i < 16; i += 8) {
        const std::uint64_t value = engine();
        for (std::size_t j = 0; j < 8; ++j) uuid.bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
    }
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
    return uuid;
}

std::string Uuid::simple() const {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (const auto byte : bytes) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0xF]);
    }
    return out;
}

std::string Uuid::text() const {
    std::string out = simple();
    for (const std::size_t at : {8u, 13u, 18u, 23u}) out.insert(at, 1, '-');
    return out;
}

}  // namespace wire
