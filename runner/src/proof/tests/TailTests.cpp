// The tail of a command's output: which lines stay, how long they may be, and the byte budget.
#include "proof/Tail.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using proof::LineSplitter;
using proof::Tail;

std::string numbered_lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
        out += "line " + std::to_string(i);
        if (i != to) out += '\n';
    }
    return out;
}

std::string tail_of_text(const std::string& output) {
    Tail tail;
    LineSplitter lines(tail);
    lines.feed(output);
    lines.finish();
    return tail.text();
}

struct TailCase {
    std::string name;
    std::string output;
    std::string expected;
};

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string lines_of(std::size_t count, std::size_t width) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line(width, static_cast<char>('a' + i % 26));
        out += line + "\n";
    }
    return out;
}

class TailTrimming : public ::testing::TestWithParam<TailCase> {};

TEST_P(TailTrimming, KeepsTheNewestLinesWithinTheLimits) {
    EXPECT_EQ(tail_of_text(GetParam().output), GetParam().expected);
}

std::string newest_of(std::size_t count, std::size_t width, std::size_t kept) {
    std::string out;
    for (std::size_t i = count - kept; i < count; ++i) {
        if (i != count - kept) out += '\n';
        out += std::string(width, static_cast<char>('a' + i % 26));
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, TailTrimming,
    ::testing::Values(
        TailCase{"Empty", "", ""},
        TailCase{"OneLineWithItsBreak", "ok\n", "ok"},
        TailCase{"LastLineWithoutBreak", "a\nb", "a\nb"},
        TailCase{"EmptyLinesStay", "a\n\nb\n", "a\n\nb"},
        TailCase{"CarriageReturnsGo", "a\r\r\nb\r\n", "a\nb"},
        TailCase{"TwoHundredFiftyLinesKeepTheLast200", numbered_lines(1, 250) + "\n", numbered_lines(51, 250)},
        TailCase{"LongLineCutTo500Characters", std::string(2000, 'x') + "\n", std::string(500, 'x')},
        TailCase{"CharactersNotBytesAreCounted", repeated("é", 600) + "\n", repeated("é", 500)},
        TailCase{"InvalidBytesBecomeReplacementCharacters", "a\xff" "b\n", "a\xEF\xBF\xBD" "b"},
        TailCase{"ByteBudgetKeepsThe122NewestFullLines", lines_of(200, 500), newest_of(200, 500, 122)},
        TailCase{"CutLineLosesItsCarriageReturns", "abc" + std::string(3000, '\r') + "\n", "abc"},
        TailCase{"CutLineKeepsCarriageReturnsBeforeText", "abc" + std::string(3000, '\r') + "x\n",
                 "abc" + std::string(497, '\r')},
        TailCase{"LineWithoutBreakOfAHundredThousandBytes", std::string(100'000, 'y'), std::string(500, 'y')}),
    [](const auto& info) { return info.param.name; });

TEST(TailTrimming, BytesArrivingOneAtATimeGiveTheSameTail) {
    const std::string output = numbered_lines(1, 230) + "\r\n" + repeated("ü", 700) + "\nlast";
    Tail tail;
    LineSplitter lines(tail);
    for (const char byte : output) lines.feed(std::string_view(&byte, 1));
    lines.finish();
    EXPECT_EQ(tail.text(), tail_of_text(output));
}

}  // namespace
