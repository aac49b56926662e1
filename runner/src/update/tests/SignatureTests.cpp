// The release key, the manifest's signature and the strict checks on both.
#include "update/Base64.h"
#include "update/Ed25519.h"
#include "update/Releases.h"

#include "TestKey.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

namespace {

using update_test::TestKey;

std::string bytes_of(const update::PublicKey& key) { return std::string(reinterpret_cast<const char*>(key.data()), key.size()); }

// The little-endian encoding of y with the sign bit, as a curve point is written.
update::PublicKey point_with_y(const char* y_decimal, bool sign = false) {
    BIGNUM* y = nullptr;
    BN_dec2bn(&y, y_decimal);
    update::PublicKey out{};
    BN_bn2lebinpad(y, out.data(), static_cast<int>(out.size()));
    BN_free(y);
    if (sign) out[31] |= 0x80;
    return out;
}

constexpr const char* kP = "57896044618658097711785492504343953926634992332820282019728792003956564819949";
constexpr const char* kPMinusOne = "57896044618658097711785492504343953926634992332820282019728792003956564819948";
constexpr const char* kPPlusOne = "57896044618658097711785492504343953926634992332820282019728792003956564819950";

TEST(Base64, OneSpellingPerByteString) {
    struct Row {
        const char* name;
        const char* text;
        bool url;
        std::optional<std::string> bytes;
    } rows[] = {
        {"padded pair", "YWI=", false, "ab"},
        {"padded single", "YQ==", false, "a"},
        {"whole group", "YWJj", false, "abc"},
        {"empty", "", false, ""},
        {"missing padding", "YQ", false, std::nullopt},
        {"extra padding", "YWJj====", false, std::nullopt},
        {"padding in the middle", "YQ==YWJj", false, std::nullopt},
        {"non-zero trailing bits", "YR==", false, std::nullopt},
        {"url alphabet in standard", "-_==", false, std::nullopt},
        {"url unpadded", "YQ", true, "a"},
        {"url with padding", "YQ==", true, std::nullopt},
        {"url non-zero trailing bits", "YR", true, std::nullopt},
        {"url one character", "Y", true, std::nullopt},
        {"url alphabet", "-_8", true, std::string("\xfb\xff", 2)},
        {"standard alphabet in url", "+/8", true, std::nullopt},
    };
    for (const auto& row : rows) {
        const auto decoded = row.url ? update::decode_base64url(row.text) : update::decode_base64(row.text);
        EXPECT_EQ(decoded, row.bytes) << row.name;
    }
}

TEST(ReleaseKey, OnlyCanonicalCurvePointsOf32Bytes) {
    const TestKey key;
    const std::string kNoKey =
        "this build has no release key to check releases with: build the runner with TARVO_RELEASE_KEY set to "
        "the release key, or set TARVO_RELEASE_KEY in its environment";
    auto good = update::decode_key("  " + key.public_text() + "\n");
    ASSERT_TRUE(good) << good.error().chain();
    EXPECT_EQ(*good, key.raw_public());

    struct Row {
        const char* name;
        std::string text;
        std::string message;
    } rows[] = {
        {"padded", key.public_text() + "=", "the release key isn't base64url"},
        {"standard alphabet", "+" + key.public_text().substr(1), "the release key isn't base64url"},
        {"31 bytes", TestKey::encode_url(bytes_of(key.raw_public()).substr(0, 31)), "the release key isn't 32 bytes"},
        {"33 bytes", TestKey::encode_url(bytes_of(key.raw_public()) + "x"), "the release key isn't 32 bytes"},
        {"empty", "", kNoKey},
        {"blank", " \n", kNoKey},
        {"y = p", TestKey::encode_url(bytes_of(point_with_y(kP))), "the release key isn't an Ed25519 public key"},
    };
    for (const auto& row : rows) {
        auto decoded = update::decode_key(row.text);
        ASSERT_FALSE(decoded) << row.name;
        EXPECT_EQ(decoded.error().message(), row.message) << row.name;
    }
}

TEST(ReleaseKey, NonCanonicalOrOffCurveEncodingsAreNoKeys) {
    EXPECT_FALSE(update::read_public_key(bytes_of(point_with_y(kP)))) << "y = p";
    EXPECT_FALSE(update::read_public_key(bytes_of(point_with_y(kPPlusOne)))) << "y = p + 1, the identity again";
    EXPECT_FALSE(update::read_public_key(bytes_of(point_with_y("1", true)))) << "x = 0 with the sign bit";
    // y = 2 gives x^2 = 3 / (4d + 1), which has no square root modulo p.
    EXPECT_FALSE(update::read_public_key(bytes_of(point_with_y("2")))) << "off the curve";
    EXPECT_TRUE(update::read_public_key(bytes_of(point_with_y("1")))) << "the identity is a point";
}

TEST(ReleaseKey, SmallOrderPointsAreTold) {
    EXPECT_TRUE(update::is_small_order(point_with_y("1"))) << "identity";
    EXPECT_TRUE(update::is_small_order(point_with_y(kPMinusOne))) << "order 2";
    EXPECT_TRUE(update::is_small_order(point_with_y("0"))) << "order 4";
    EXPECT_TRUE(update::is_small_order(point_with_y("0", true))) << "order 4, other sign";
    const TestKey key;
    EXPECT_FALSE(update::is_small_order(key.raw_public()));
}

TEST(StrictSignature, GoodSignatureOverTheExactBytes) {
    const TestKey key;
    const std::string manifest = R"({"version":"1.0.0","targets":{}})";
    EXPECT_TRUE(update::verify_strict(key.raw_public(), manifest, key.sign_raw(manifest)));
    EXPECT_FALSE(update::verify_strict(key.raw_public(), manifest + " ", key.sign_raw(manifest)));
}

TEST(StrictSignature, SmallOrderKeyAndPointPassNoMessage) {
    // With the identity as key and as R, and S = 0, the cofactorless equation [S]B = R + [k]A holds
    // for every message.
    const auto identity = point_with_y("1");
    const std::string forged = bytes_of(identity) + std::string(32, '\0');
    EXPECT_FALSE(update::verify_strict(identity, "any manifest", forged));
}

TEST(StrictSignature, ScalarAtOrAboveTheGroupOrderIsRefused) {
    const TestKey key;
    const std::string manifest = "manifest";
    std::string signature = key.sign_raw(manifest);
    // S + L is the same scalar in a second spelling.
    BIGNUM* s = BN_lebin2bn(reinterpret_cast<const unsigned char*>(signature.data()) + 32, 32, nullptr);
    BIGNUM* order = nullptr;
    BN_dec2bn(&order, "7237005577332262213973186563042994240857116359379907606001950938285454250989");
    BN_add(s, s, order);
    BN_bn2lebinpad(s, reinterpret_cast<unsigned char*>(signature.data()) + 32, 32);
    BN_free(s);
    BN_free(order);
    EXPECT_FALSE(update::verify_strict(key.raw_public(), manifest, signature));
}

TEST(ManifestSignature, FileFormAndMessages) {
    const TestKey key;
    const std::string manifest = R"({"version":"0.115.0","targets":{}})";
    const std::string raw = key.sign_raw(manifest);
    const std::string text = TestKey::encode(raw);
    ASSERT_EQ(text.size(), 88u);
    struct Row {
        const char* name;
        std::string manifest;
        std::string signature;
        std::optional<std::string> message;
    } rows[] = {
        {"with a line feed", manifest, text + "\n", std::nullopt},
        {"with spaces around", manifest, "  " + text + "  ", std::nullopt},
        {"without its padding", manifest, text.substr(0, 86), "the release manifest's signature isn't base64"},
        {"not text", manifest, "\xff\xfe", "the release manifest's signature isn't base64"},
        {"63 bytes", manifest, TestKey::encode(raw.substr(0, 63)), "the release manifest's signature isn't 64 bytes"},
        {"65 bytes", manifest, TestKey::encode(raw + "x"), "the release manifest's signature isn't 64 bytes"},
        {"a changed byte", R"({"version":"0.115.1","targets":{}})", text,
         "the release manifest's signature doesn't match the release key; not updating"},
        {"trailing white space", manifest + "\n", text,
         "the release manifest's signature doesn't match the release key; not updating"},
    };
    for (const auto& row : rows) {
        const auto verified = update::verify(key.raw_public(), row.manifest, row.signature);
        if (!row.message) {
            EXPECT_TRUE(verified) << row.name << ": " << verified.error().chain();
            continue;
        }
        ASSERT_FALSE(verified) << row.name;
        EXPECT_EQ(verified.error().message(), *row.message) << row.name;
    }
}

TEST(ManifestSignature, AnotherKeyDoesNotMatch) {
    const TestKey signer, other;
    const std::string manifest = R"({"version":"0.115.0","targets":{}})";
    const auto verified = update::verify(other.raw_public(), manifest, signer.sign(manifest));
    ASSERT_FALSE(verified);
    EXPECT_EQ(verified.error().message(), "the release manifest's signature doesn't match the release key; not updating");
}

TEST(Hex, LowerCaseWithoutSeparators) {
    EXPECT_EQ(update::hex(std::string("\x00\xab", 2)), "00ab");
    EXPECT_EQ(update::hex(""), "");
}

}  // namespace
