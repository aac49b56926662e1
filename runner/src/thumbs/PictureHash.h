#pragma once
// The fingerprint of one thumbnail picture, so an unchanged picture is not sent again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace thumbs {

// SipHash-1-3 with both keys 0, fed a byte stream piece by piece.
class SipHasher13 {
public:
    void write(std::string_view bytes);
    std::uint64_t finish() const;

private:
    void compress(std::uint64_t block);

    std::uint64_t m_v0 = 0x736f6d6570736575ULL;
    std::uint64_t m_v1 = 0x646f72616e646f6dULL;
    std::uint64_t m_v2 = 0x6c7967656e657261ULL;
    std::uint64_t m_v3 = 0x7465646279746573ULL;
    std::uint64_t m_tail = 0;
    std::size_t m_tail_bytes = 0;
    std::uint64_t m_length = 0;
};

// The picture: the row count, each row followed by the byte 0xFF, the width and the scrollback count,
// numbers in the machine's own byte order.
std::uint64_t picture_hash(const std::vector<std::string>& rows, std::uint16_t cols, std::uint64_t scrollback);

}  // namespace thumbs
