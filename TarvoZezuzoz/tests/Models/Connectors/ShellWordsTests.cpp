#include <TarvoZezuzoz/Models/Connectors/ShellWords.h>

#include <gtest/gtest.h>

namespace shellwordstests {

using WordList = std::vector<std::string>;

TEST(ShellWords, SplitsByTheQuotingRules)
{
    const std::pair<std::string_view, WordList> cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {R"(-y mcp-atlassian "--config=/path with spaces")", {"-y", "mcp-atlassian", "--config=/path with spaces"}},
        {"a '' b", {"a", "", "b"}},
        {R"(one\ word)", {"one word"}},
        {R"('a\b')", {R"(a\b)"}},
        {R"("a\"b")", {R"(a"b)"}},
        {R"(x "open quote)", {"x", "open quote"}},
        {R"(\)", {""}},
        {R"(a\)", {"a"}},
        {"tab\tand\nline", {"tab", "and", "line"}},
        {"caf\u00e9 \u65e5\u672c", {"caf\u00e9", "\u65e5\u672c"}},
        // The line is read as a reader sees it: a quote or backslash that a mark follows or a sign
        // joins is one character with it, so no quote and no escape.
        {"a'\u0301b c", {"a'\u0301b", "c"}},
        {"'a\u0600' b", {"a\u0600' b"}},
        {"\\\u0301x", {"\\\u0301x"}},
        {"\"x\"\u0301 y\"", {"x\"\u0301 y"}},
    };
    for (const auto& [line, words] : cases)
        EXPECT_EQ(ShellWords::split(line), words) << line;
}

TEST(ShellWords, JoinQuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(ShellWords::join({"-y", "mcp-atlassian"}), "-y mcp-atlassian");
    EXPECT_EQ(ShellWords::join({""}), "''");
    EXPECT_EQ(ShellWords::join({"it's"}), R"('it'\''s')");
    EXPECT_EQ(ShellWords::join({"$HOME", "a b"}), R"('$HOME' 'a b')");
    EXPECT_EQ(ShellWords::join({}), "");
}

TEST(ShellWords, EveryListComesBackFromItsLine)
{
    const WordList hostile[] = {
        {},
        {""},
        {"", ""},
        {"'"},
        {"\""},
        {"\\"},
        {"\\\\'\"`$"},
        {"a b", "c\td", "e\nf"},
        {"'; rm -rf ~ #", "$(whoami)", "`id`"},
        {"\u00e9\u0301", "\u0301lead", "\u0301"},
        {" \u0301", "'\u0301", "\\\u0301", "\"\u0301"},
        {"\u65e5\u672c\u8a9e", "\U0001F600", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"\u00a0nbsp", "\u2003em"},
        {"\u0600", "I''\ufffd\u0600", "\u0600'"},
        {"trailing\\", "'quoted'", "\"dq\""},
        {"\u0301 x", "x \u0600", "\u0301'\u0600"},
        {"\U0001F1E6'", "\U0001F1E6", "a\u200D", "\u200Db", "\r\n"},
    };
    for (const WordList& words : hostile) {
        const std::string line = ShellWords::join(words);
        EXPECT_EQ(ShellWords::split(line), words) << line;
    }
}

} // namespace shellwordstests
