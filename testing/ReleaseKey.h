#pragma once

#include <string>
#include <string_view>

namespace tarvo::fake {

// The fixed Ed25519 key pair the fake signs release manifests with. Fixed, so that a runner built for
// tests can carry its public half (kReleasePublicKey in FakeFactory.h) as its release key.
namespace release_key {

// The raw 32-byte public key as base64url without padding.
std::string publicKeyBase64Url();
// Base64 (standard alphabet, padded) of the 64-byte signature over the bytes.
std::string sign(std::string_view bytes);

}  // namespace release_key
}  // namespace tarvo::fake
