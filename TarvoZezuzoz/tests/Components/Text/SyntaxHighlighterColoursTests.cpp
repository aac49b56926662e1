// A diff row's tokens in the theme's syntax palette: each token's pair, and ranges that cover the
// line so the painter sets every character's colour, plain ones included, in either scheme.

#include <TarvoZezuzoz/Components/Text/SyntaxHighlighterColours.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <gtest/gtest.h>

namespace syntaxcolourtest {
namespace {

using SyntaxHighlighter::Token;

TEST(SyntaxHighlighterColours, EachTokenHasItsSyntaxPair)
{
    const std::vector<std::pair<Token, ThemeColor>> rows{
        {Token::plain, Theme::Syntax::plain},         {Token::keyword, Theme::Syntax::keyword},
        {Token::string, Theme::Syntax::string},       {Token::type, Theme::Syntax::type},
        {Token::function, Theme::Syntax::function},   {Token::tag, Theme::Syntax::tag},
        {Token::attribute, Theme::Syntax::attribute}, {Token::number, Theme::Syntax::number},
        {Token::punctuation, Theme::Syntax::punctuation},
    };
    for (const auto& [token, pair] : rows)
        EXPECT_EQ(SyntaxHighlighterColours::colour(token), pair) << int(token);
}

TEST(SyntaxHighlighterColours, RangesCoverTheLineInTheScheme)
{
    const QString line = u"const x = \"é\";"_qs;
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const auto ranges = SyntaxHighlighterColours::formatRanges(line, scheme);
        ASSERT_EQ(ranges.size(), 8);
        int at = 0;
        for (const auto& range : ranges) {
            EXPECT_EQ(range.start, at);
            at += range.length;
        }
        EXPECT_EQ(at, line.size());
        EXPECT_EQ(ranges[0].format.foreground().color(), Theme::Syntax::keyword.in(scheme));
        EXPECT_EQ(ranges[1].format.foreground().color(), Theme::Syntax::plain.in(scheme));
        EXPECT_EQ(ranges[6].format.foreground().color(), Theme::Syntax::string.in(scheme));
        EXPECT_EQ(ranges[7].format.foreground().color(), Theme::Syntax::punctuation.in(scheme));
    }
    EXPECT_TRUE(SyntaxHighlighterColours::formatRanges(u"", Scheme::light).isEmpty());
}

} // namespace
} // namespace syntaxcolourtest
