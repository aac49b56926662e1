#include "thumbs/PictureHash.h"

#include <bit>

namespace thumbs {

namespace {

void round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
}

template <class Number>
std::string_view bytes_of(const Number& number) {
    return {reinterpret_cast<const char*>(&number), sizeof number};
}

}  // namespace

void SipHasher13::compress(std::uint64_t block) {
    m_v3 ^= block;
    round(m_v0, m_v1, m_v2, m_v3);
    m_v0 ^= block;
}

void SipHasher13::write(std::string_view bytes) {
    m_length += bytes.size();
    for (const char c : bytes) {
        // Blocks are read as little-endian words, whatever the machine's order.
        m_tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * m_tail_bytes);
        if (++m_tail_bytes == 8) {
            compress(m_tail);
            m_tail = 0;
            m_tail_bytes = 0;
        }
    }
}

std::uint64_t SipHasher13::finish() const {
    std::uint64_t v0 = m_v0, v1 = m_v1, v2 = m_v2, v3 = m_v3;
    const std::uint64_t last = m_tail | (m_length << 56);
    v3 ^= last;
    round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int i = 0; i < 3; ++i) round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

std::uint64_t picture_hash(const std::vector<std::string>& rows, std::uint16_t cols, std::uint64_t scrollback) {
    SipHasher13 hasher;
    const std::uint64_t count = rows.size();
    hasher.write(bytes_of(count));
    for (const auto& row : rows) {
        hasher.write(row);
        hasher.write("\xff");
    }
    hasher.write(bytes_of(cols));
    hasher.write(bytes_of(scrollback));
    return hasher.finish();
}

}  // namespace thumbs
