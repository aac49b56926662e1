#include "base/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace base64 {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit value, first character first in memory.
constexpr std::array<std::array<char, 2>, 4096> PAIRS = [] {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (std::size_t value = 0; value < pairs.size(); ++value) pairs[value] = {ALPHABET[value >> 6], ALPHABET[value & 63]};
    return pairs;
}();

std::uint32_t byte(const char* at) { return static_cast<unsigned char>(*at); }

// Three bytes make four characters: two pairs.
void encode_group(char* out, const char* in) {
    const std::uint32_t bits = (byte(in) << 16) | (byte(in + 1) << 8) | byte(in + 2);
    std::memcpy(out, PAIRS[bits >> 12].data(), 2);
    std::memcpy(out + 2, PAIRS[bits & 0xFFF].data(), 2);
}

// The last one or two bytes, padded.
void encode_tail(char* out, const char* in, std::size_t left) {
    const std::uint32_t bits = (byte(in) << 16) | (left == 2 ? byte(in + 1) << 8 : 0);
    out[0] = ALPHABET[bits >> 18];
    out[1] = ALPHABET[(bits >> 12) & 63];
    out[2] = left == 2 ? ALPHABET[(bits >> 6) & 63] : '=';
    out[3] = '=';
}

}  // namespace

std::size_t encode_into(char* out, std::string_view bytes) {
    const char* in = bytes.data();
    const std::size_t whole = bytes.size() / 3 * 3;
    char* at = out;
    // Four groups a turn: twelve bytes in, sixteen characters out.
    std::size_t done = 0;
    for (; done + 12 <= whole; done += 12, at += 16) {
        encode_group(at, in + done);
        encode_group(at + 4, in + done + 3);
        encode_group(at + 8, in + done + 6);
        encode_group(at + 12, in + done + 9);
    }
    for (; done < whole; done += 3, at += 4) encode_group(at, in + done);
    if (const std::size_t left = bytes.size() - whole; left > 0) {
        encode_tail(at, in + whole, left);
        at += 4;
    }
    return static_cast<std::size_t>(at - out);
}

std::string encode(std::string_view bytes) {
    std::string text(encoded_size(bytes.size()), '\0');
    encode_into(text.data(), bytes);
    return text;
}

}  // namespace base64
