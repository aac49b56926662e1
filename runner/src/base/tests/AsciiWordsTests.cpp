// Fields of a line of tool output, split at ASCII white space.
#include "base/AsciiWords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(AsciiWords, SplitOnlyAtAsciiWhiteSpace) {
    using Words = std::vector<std::string_view>;
    const struct {
        const char* name;
        std::string line;
        Words expected;
    } rows[] = {
        {"empty", "", {}},
        {"blank", " \t\r\n\f\v", {}},
        {"one word", "ps", {"ps"}},
        {"runs of spaces and tabs", "  1234 \t 1 \tbash  ", {"1234", "1", "bash"}},
        {"a line feed ends a word", "a\nb", {"a", "b"}},
        {"other white space and bytes stay in their word", "caf\xc3\xa9\xc2\xa0x (sh)", {"caf\xc3\xa9\xc2\xa0x", "(sh)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text::ascii_words(row.line), row.expected);
    }
}

}  // namespace
