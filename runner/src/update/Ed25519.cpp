#include "update/Ed25519.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace update {

namespace {

struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn number() { return Bn(BN_new()); }

Bn from_little_endian(const unsigned char* bytes, std::size_t size) {
    return Bn(BN_lebin2bn(bytes, static_cast<int>(size), nullptr));
}

// Arithmetic modulo p = 2^255 - 19 on points (x, y) of -x^2 + y^2 = 1 + d x^2 y^2, in affine form: slow,
// and only ever run on the few points of one signature.
class Field {
public:
    Field() : m_ctx(BN_CTX_new()), m_p(number()), m_d(number()) {
        BN_set_bit(m_p.get(), 255);
        BN_sub_word(m_p.get(), 19);
        // d = -121665 / 121666
        const Bn numerator = number(), denominator = number();
        BN_set_word(numerator.get(), 121665);
        BN_sub(numerator.get(), m_p.get(), numerator.get());
        BN_set_word(denominator.get(), 121666);
        BN_mod_inverse(denominator.get(), denominator.get(), m_p.get(), m_ctx.get());
        BN_mod_mul(m_d.get(), numerator.get(), denominator.get(), m_p.get(), m_ctx.get());
    }

    struct Point {
        Bn x, y;
    };

    // The point of a canonical encoding: y below p, and x = 0 only with a clear sign bit.
    std::optional<Point> decode(const PublicKey& encoded) {
        PublicKey bytes = encoded;
        const bool sign = (bytes[31] & 0x80) != 0;
        bytes[31] &= 0x7F;
        Point point{number(), from_little_endian(bytes.data(), bytes.size())};
        if (BN_cmp(point.y.get(), m_p.get()) >= 0) return std::nullopt;
        // x^2 = (y^2 - 1) / (d y^2 + 1)
        const Bn y2 = mul(point.y.get(), point.y.get());
        const Bn u = number(), v = number(), x2 = number();
        BN_mod_sub(u.get(), y2.get(), BN_value_one(), m_p.get(), m_ctx.get());
        const Bn dy2 = mul(m_d.get(), y2.get());
        BN_mod_add(v.get(), dy2.get(), BN_value_one(), m_p.get(), m_ctx.get());
        if (!BN_mod_inverse(v.get(), v.get(), m_p.get(), m_ctx.get())) return std::nullopt;
        BN_mod_mul(x2.get(), u.get(), v.get(), m_p.get(), m_ctx.get());
        if (BN_is_zero(x2.get())) {
            if (sign) return std::nullopt;
            BN_zero(point.x.get());
            return point;
        }
        if (!BN_mod_sqrt(point.x.get(), x2.get(), m_p.get(), m_ctx.get())) {
            ERR_clear_error();
            return std::nullopt;
        }
        // BN_mod_sqrt may give a root of a non-square on a bad input: make sure it squares back.
        const Bn check = mul(point.x.get(), point.x.get());
        if (BN_cmp(check.get(), x2.get()) != 0) return std::nullopt;
        if ((BN_is_odd(point.x.get()) != 0) != sign) BN_sub(point.x.get(), m_p.get(), point.x.get());
        return point;
    }

    // The unified addition law, complete on this curve: it doubles too.
    Point add(const Point& a, const Point& b) {
        const Bn x1y2 = mul(a.x.get(), b.y.get()), y1x2 = mul(a.y.get(), b.x.get());
        const Bn y1y2 = mul(a.y.get(), b.y.get()), x1x2 = mul(a.x.get(), b.x.get());
        const Bn all = mul(x1x2.get(), y1y2.get());
        const Bn dall = mul(m_d.get(), all.get());
        const Bn xn = number(), yn = number(), xd = number(), yd = number();
        BN_mod_add(xn.get(), x1y2.get(), y1x2.get(), m_p.get(), m_ctx.get());
        BN_mod_add(yn.get(), y1y2.get(), x1x2.get(), m_p.get(), m_ctx.get());
        BN_mod_add(xd.get(), BN_value_one(), dall.get(), m_p.get(), m_ctx.get());
        BN_mod_sub(yd.get(), BN_value_one(), dall.get(), m_p.get(), m_ctx.get());
        BN_mod_inverse(xd.get(), xd.get(), m_p.get(), m_ctx.get());
        BN_mod_inverse(yd.get(), yd.get(), m_p.get(), m_ctx.get());
        return Point{mul(xn.get(), xd.get()), mul(yn.get(), yd.get())};
    }

    static bool is_identity(const Point& point) { return BN_is_zero(point.x.get()) && BN_is_one(point.y.get()); }

private:
    Bn mul(const BIGNUM* a, const BIGNUM* b) {
        Bn out = number();
        BN_mod_mul(out.get(), a, b, m_p.get(), m_ctx.get());
        return out;
    }

    std::unique_ptr<BN_CTX, CtxFree> m_ctx;
    Bn m_p, m_d;
};

PublicKey first_32(std::string_view bytes) {
    PublicKey out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

// The scalar half of a signature, below the group order L = 2^252 + 27742317777372353535851937790883648493.
bool is_canonical_scalar(std::string_view scalar) {
    const Bn s = from_little_endian(reinterpret_cast<const unsigned char*>(scalar.data()), scalar.size());
    Bn order = number();
    BIGNUM* raw = order.get();
    BN_dec2bn(&raw, "7237005577332262213973186563042994240857116359379907606001950938285454250989");
    return BN_cmp(s.get(), order.get()) < 0;
}

bool library_verify(const PublicKey& key, std::string_view message, std::string_view signature) {
    const std::unique_ptr<EVP_PKEY, KeyFree> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    const std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
        ERR_clear_error();
        return false;
    }
    const int verified =
        EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size());
    ERR_clear_error();
    return verified == 1;
}

}  // namespace

std::optional<PublicKey> read_public_key(std::string_view bytes) {
    if (bytes.size() != 32) return std::nullopt;
    const PublicKey key = first_32(bytes);
    if (!Field().decode(key)) return std::nullopt;
    return key;
}

bool is_small_order(const PublicKey& encoded) {
    Field field;
    auto point = field.decode(encoded);
    if (!point) return false;
    for (int doubling = 0; doubling < 3; ++doubling) point = field.add(*point, *point);
    return Field::is_identity(*point);
}

bool verify_strict(const PublicKey& key, std::string_view message, std::string_view signature) {
    if (signature.size() != 64) return false;
    const PublicKey r = first_32(signature);
    if (!read_public_key(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()))) return false;
    if (!read_public_key(signature.substr(0, 32))) return false;
    if (is_small_order(key) || is_small_order(r)) return false;
    if (!is_canonical_scalar(signature.substr(32))) return false;
    return library_verify(key, message, signature);
}

}  // namespace update
