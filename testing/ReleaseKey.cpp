#include "testing/ReleaseKey.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tarvo::fake::release_key {
namespace {

// The private seed of the test release key. It signs nothing but the fake's own manifests.
constexpr std::array<unsigned char, 32> kSeed = {
    0x39, 0xa7, 0xce, 0x2d, 0xda, 0xe3, 0xca, 0xfc, 0xc2, 0x89, 0x2c, 0x6b, 0x9a, 0x94, 0xe9, 0x4f,
    0xd9, 0x77, 0x30, 0x49, 0x96, 0x99, 0x1a, 0xed, 0x2a, 0x92, 0x6c, 0x32, 0x8b, 0x30, 0x00, 0x3a,
};

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

[[noreturn]] void fail(const char* what)
{
    const unsigned long code = ERR_get_error();
    std::array<char, 256> reason{};
    ERR_error_string_n(code, reason.data(), reason.size());
    throw std::runtime_error(std::string(what) + ": " + reason.data());
}

std::unique_ptr<EVP_PKEY, KeyFree> privateKey()
{
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, kSeed.data(), kSeed.size()));
    if (!key)
        fail("loading the release key");
    return key;
}

std::string base64(const unsigned char* data, std::size_t size)
{
    std::string out(4 * ((size + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace

std::string publicKeyBase64Url()
{
    const auto key = privateKey();
    std::array<unsigned char, 32> raw{};
    std::size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &size) != 1)
        fail("reading the release public key");
    std::string text = base64(raw.data(), size);
    for (char& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

std::string sign(std::string_view bytes)
{
    const auto key = privateKey();
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        fail("preparing the release signature");
    std::array<unsigned char, 64> signature{};
    std::size_t size = signature.size();
    if (EVP_DigestSign(context.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size()) != 1)
        fail("signing the release manifest");
    return base64(signature.data(), size);
}

}  // namespace tarvo::fake::release_key
