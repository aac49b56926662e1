// The base64 encoder against the standard's examples, and against a plain bit-by-bit encoder over every
// length up to 300 bytes of random content, each text decoded back to its bytes.
#include "base/Base64.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Six bits at a time, as the standard describes it.
std::string plain_encode(std::string_view bytes) {
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    for (const unsigned char c : bytes) {
        bits = (bits << 8) | c;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += ALPHABET[(bits >> held) & 63];
        }
    }
    if (held > 0) text += ALPHABET[(bits << (6 - held)) & 63];
    while (text.size() % 4 != 0) text += '=';
    return text;
}

std::string plain_decode(std::string_view text) {
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        if (c == '=') break;
        bits = (bits << 6) | static_cast<std::uint32_t>(ALPHABET.find(c));
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return bytes;
}

TEST(Base64, TheStandardsExamples) {
    const struct {
        std::string_view bytes, text;
    } cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string_view("\0\0\0", 3), "AAAA"},    {"\xff\xff\xff", "////"},
        {"\xfb\xef\xbe\xfb\xef", "++++++8="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64::encode(c.bytes), c.text) << c.text;
        EXPECT_EQ(base64::encoded_size(c.bytes.size()), c.text.size()) << c.text;
    }
}

TEST(Base64, EveryLengthMatchesThePlainEncoderAndDecodesBack) {
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> any_byte(0, 255);
    for (std::size_t length = 0; length <= 300; ++length) {
        for (int round = 0; round < 8; ++round) {
            std::string bytes(length, '\0');
            for (auto& b : bytes) b = static_cast<char>(any_byte(random));
            const auto text = base64::encode(bytes);
            ASSERT_EQ(text, plain_encode(bytes)) << "length " << length;
            ASSERT_EQ(plain_decode(text), bytes) << "length " << length;
        }
    }
}

// The encoder writes exactly its length into a buffer that may be larger, and nothing past it.
TEST(Base64, WritesNothingPastItsText) {
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string bytes(length, 'x');
        std::string buffer(base64::encoded_size(length) + 8, '#');
        const auto written = base64::encode_into(buffer.data(), bytes);
        EXPECT_EQ(written, base64::encoded_size(length));
        EXPECT_EQ(buffer.substr(written), std::string(8, '#')) << "length " << length;
    }
}

}  // namespace
