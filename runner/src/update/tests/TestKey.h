#pragma once
// A release key pair made for one test, and the files of a signed feed.
#include "update/Ed25519.h"

#include <memory>
#include <openssl/evp.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace update_test {

class TestKey {
public:
    TestKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {
        if (!m_key) throw std::runtime_error("making a test key");
    }

    update::PublicKey raw_public() const {
        update::PublicKey raw{};
        std::size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(m_key.get(), raw.data(), &size);
        return raw;
    }

    // The public key as the runner takes it: base64url without padding.
    std::string public_text() const {
        const auto raw = raw_public();
        return encode_url(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    }

    static std::string encode_url(std::string_view bytes) {
        std::string text = encode(bytes);
        for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
        while (!text.empty() && text.back() == '=') text.pop_back();
        return text;
    }

    // The raw 64-byte signature.
    std::string sign_raw(std::string_view bytes) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        std::string signature(64, '\0');
        std::size_t size = signature.size();
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        return signature;
    }

    // The ".sig" file: standard base64 of the signature and a line feed.
    std::string sign(std::string_view bytes) const { return encode(sign_raw(bytes)) + "\n"; }

    static std::string encode(std::string_view bytes) {
        std::string out(4 * ((bytes.size() + 2) / 3), '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key{nullptr, &EVP_PKEY_free};

public:
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;
};

}  // namespace update_test
