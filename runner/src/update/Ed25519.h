#pragma once
// Ed25519 signatures checked in the strict form. The library's verification takes any curve point,
// so that a public key or a signature point of small order (which lets one signature pass for many
// messages, or any message) would be accepted; these checks refuse them, and every point must be in its
// one canonical encoding and the scalar below the group order.
#include <array>
#include <optional>
#include <string_view>

namespace update {

using PublicKey = std::array<unsigned char, 32>;

// The key when the bytes are the canonical encoding of a point on the curve.
std::optional<PublicKey> read_public_key(std::string_view bytes);
// Whether the encoded point is canonical, on the curve and of small order (its eightfold is the identity).
bool is_small_order(const PublicKey& point);
// The strict check of a 64-byte signature over the message.
bool verify_strict(const PublicKey& key, std::string_view message, std::string_view signature);

}  // namespace update
