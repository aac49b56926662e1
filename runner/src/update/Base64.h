#pragma once
// Strict base64 readers for the release key and the manifest's signature: one spelling per byte string,
// so that nothing but the exact text a signer produced is taken.
#include <optional>
#include <string>
#include <string_view>

namespace update {

// The standard alphabet ("+", "/") with its "=" padding required; stray padding, missing padding and
// non-zero bits after the last byte are refused.
std::optional<std::string> decode_base64(std::string_view text);
// The URL-safe alphabet ("-", "_") without padding; "=" and non-zero bits after the last byte are refused.
std::optional<std::string> decode_base64url(std::string_view text);

}  // namespace update
