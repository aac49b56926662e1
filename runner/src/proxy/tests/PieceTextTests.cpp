// A piece's text built from reads of every kind of length: each piece holds at most its limit, its text
// decodes alone (the factory decodes piece by piece) to exactly the bytes it took, and the pieces in order
// give back the whole answer.
#include "proxy/PieceText.h"
#include "update/Base64.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

struct Cut {
    std::vector<std::string> pieces;  // each piece's bytes, decoded from its text
};

// Feeds `bytes` to pieces of `limit` in reads of the given lengths (cycled), sending a piece whenever it is
// full or, as the relay does when nothing more waits, after every `gather` reads.
Cut cut(const std::string& bytes, std::size_t limit, const std::vector<std::size_t>& reads, std::size_t gather) {
    proxy::PieceText piece(limit);
    Cut result;
    const auto send = [&] {
        const auto size = piece.size();
        const auto decoded = update::decode_base64(piece.take());
        EXPECT_TRUE(decoded);
        EXPECT_EQ(decoded ? decoded->size() : 0, size);
        result.pieces.push_back(decoded.value_or(""));
    };
    std::size_t at = 0;
    for (std::size_t n = 0; at < bytes.size(); ++n) {
        const auto length = std::min(reads[n % reads.size()], bytes.size() - at);
        for (auto rest = piece.add(std::string_view(bytes).substr(at, length)); !rest.empty(); rest = piece.add(rest)) {
            EXPECT_TRUE(piece.full());
            send();
        }
        at += length;
        if ((n + 1) % gather == 0 && !piece.empty()) send();
    }
    if (!piece.empty()) send();
    return result;
}

TEST(PieceText, ReadsOfAnyLengthMakeWholePiecesThatDecodeAlone) {
    std::mt19937 random(1219);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::string bytes(100'003, '\0');
    for (auto& b : bytes) b = static_cast<char>(any_byte(random));
    const struct {
        const char* name;
        std::size_t limit;
        std::vector<std::size_t> reads;
        std::size_t gather;
    } cases[] = {
        {"one_byte_reads", 1000, {1}, 7},
        {"two_byte_reads", 1000, {2}, 5},
        {"reads_across_groups", 999, {4, 5, 7, 1}, 3},
        {"reads_larger_than_a_piece", 1000, {2500, 3}, 2},
        {"limit_not_a_multiple_of_three", 1001, {1000, 1, 2}, 4},
        {"one_read_a_piece", 3000, {3000}, 1},
        {"tiny_limit", 2, {5}, 1},
        {"whole_answer_in_one_read", 1 << 20, {1 << 20}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = cut(bytes, c.limit, c.reads, c.gather);
        std::string joined;
        for (const auto& piece : result.pieces) {
            EXPECT_LE(piece.size(), c.limit);
            EXPECT_FALSE(piece.empty());
            joined += piece;
        }
        EXPECT_EQ(joined, bytes);
    }
}

TEST(PieceText, AnEmptyPieceIsEmptyText) {
    proxy::PieceText piece(10);
    EXPECT_TRUE(piece.empty());
    EXPECT_EQ(piece.take(), "");
    EXPECT_EQ(piece.add("abcd"), "");
    EXPECT_EQ(piece.take(), "YWJjZA==");
    EXPECT_TRUE(piece.empty());
    EXPECT_EQ(piece.add("0123456789xy"), "xy");
    EXPECT_TRUE(piece.full());
    EXPECT_EQ(piece.take(), "MDEyMzQ1Njc4OQ==");
}

}  // namespace
