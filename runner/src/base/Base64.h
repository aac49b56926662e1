#pragma once
// base64 in the standard alphabet with "=" padding, written fast: the proxy encodes every byte of every
// answer it relays, so the encoder takes three bytes at a time through a table of character pairs.
#include <cstddef>
#include <string>
#include <string_view>

namespace base64 {

// The length of the text for `bytes` bytes.
constexpr std::size_t encoded_size(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// Writes the text for `bytes` to `out`, which has room for encoded_size(bytes.size()) characters; the
// number written.
std::size_t encode_into(char* out, std::string_view bytes);
std::string encode(std::string_view bytes);

}  // namespace base64
