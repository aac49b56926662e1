// The diff rows' tokenizer: which rule wins where several could (keywords and primitives before tag
// position, a single "=" against "==" and "=>"), quotes without escapes, and whole user-perceived
// characters for wide, combining and joined characters.

#include <TarvoZezuzoz/Models/Diff/SyntaxHighlighter.h>

#include <gtest/gtest.h>

#include <ostream>

namespace syntaxtest {
namespace {

using SyntaxHighlighter::Token;

struct Piece {
    QString text;
    Token token;

    friend bool operator==(const Piece&, const Piece&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Piece& piece)
    {
        return out << '"' << piece.text.toStdString() << "\":" << int(piece.token);
    }
};

std::vector<Piece> pieces(const QString& line)
{
    std::vector<Piece> all;
    for (const auto& run : SyntaxHighlighter::highlight(line))
        all.push_back({line.mid(run.start, run.length), run.token});
    return all;
}

constexpr Token P = Token::plain;
constexpr Token K = Token::keyword;
constexpr Token S = Token::string;
constexpr Token T = Token::type;
constexpr Token F = Token::function;
constexpr Token G = Token::tag;
constexpr Token A = Token::attribute;
constexpr Token N = Token::number;
constexpr Token U = Token::punctuation;

struct Case {
    const char* name;
    QString line;
    std::vector<Piece> pieces;
};

class Tokens : public ::testing::TestWithParam<Case> {};

TEST_P(Tokens, FirstRuleThatAppliesWins)
{
    EXPECT_EQ(pieces(GetParam().line), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Tokens,
    ::testing::Values(
        Case{"import", u"import { SignJWT } from \"jose\";"_qs,
             {{u"import"_qs, K}, {u" "_qs, P}, {u"{"_qs, U}, {u" "_qs, P}, {u"SignJWT"_qs, F}, {u" "_qs, P}, {u"}"_qs, U},
              {u" "_qs, P}, {u"from"_qs, K}, {u" "_qs, P}, {u"\"jose\""_qs, S}, {u";"_qs, U}}},
        Case{"comparison", u"const x = a == b"_qs,
             {{u"const"_qs, K}, {u" "_qs, P}, {u"x"_qs, P}, {u" "_qs, P}, {u"="_qs, U}, {u" "_qs, P}, {u"a"_qs, P},
              {u" "_qs, P}, {u"="_qs, U}, {u"="_qs, U}, {u" "_qs, P}, {u"b"_qs, P}}},
        Case{"attribute", u"x=1"_qs, {{u"x"_qs, A}, {u"="_qs, U}, {u"1"_qs, N}}},
        Case{"equality is no attribute", u"x==1"_qs, {{u"x"_qs, P}, {u"="_qs, U}, {u"="_qs, U}, {u"1"_qs, N}}},
        Case{"arrow is no attribute", u"x=>1"_qs, {{u"x"_qs, P}, {u"="_qs, U}, {u">"_qs, U}, {u"1"_qs, N}}},
        Case{"attribute at the line end", u"x="_qs, {{u"x"_qs, A}, {u"="_qs, U}}},
        Case{"keyword before an equals sign", u"let="_qs, {{u"let"_qs, K}, {u"="_qs, U}}},
        Case{"apostrophe opens a quote", u"it's"_qs, {{u"it"_qs, P}, {u"'s"_qs, S}}},
        Case{"apostrophe closes at the next", u"it's 'x' y"_qs, {{u"it"_qs, P}, {u"'s '"_qs, S}, {u"x"_qs, P}, {u"' y"_qs, S}}},
        Case{"unterminated", u"a \"open to the end"_qs, {{u"a"_qs, P}, {u" "_qs, P}, {u"\"open to the end"_qs, S}}},
        Case{"backslash escapes nothing", u"\"a\\\"b"_qs, {{u"\"a\\\""_qs, S}, {u"b"_qs, P}}},
        Case{"backtick quote", u"`${x}`"_qs, {{u"`${x}`"_qs, S}}},
        Case{"markup tag", u"<div className=\"row\">"_qs,
             {{u"<"_qs, U}, {u"div"_qs, G}, {u" "_qs, P}, {u"className"_qs, A}, {u"="_qs, U}, {u"\"row\""_qs, S}, {u">"_qs, U}}},
        Case{"closing component", u"</Button>"_qs, {{u"<"_qs, U}, {u"/"_qs, U}, {u"Button"_qs, F}, {u">"_qs, U}}},
        Case{"tag after an operator", u"x = <span>"_qs,
             {{u"x"_qs, P}, {u" "_qs, P}, {u"="_qs, U}, {u" "_qs, P}, {u"<"_qs, U}, {u"span"_qs, G}, {u">"_qs, U}}},
        Case{"generic argument is no tag", u"Array<Item>"_qs, {{u"Array"_qs, F}, {u"<"_qs, U}, {u"Item"_qs, F}, {u">"_qs, U}}},
        Case{"generic after a digit is no tag", u"x1<item>"_qs, {{u"x1"_qs, F}, {u"<"_qs, U}, {u"item"_qs, P}, {u">"_qs, U}}},
        Case{"primitive before tag position", u"Array<string>"_qs, {{u"Array"_qs, F}, {u"<"_qs, U}, {u"string"_qs, T}, {u">"_qs, U}}},
        Case{"keyword in tag position", u"<const>"_qs, {{u"<"_qs, U}, {u"const"_qs, K}, {u">"_qs, U}}},
        Case{"tag before an equals sign", u"<a=b"_qs, {{u"<"_qs, U}, {u"a"_qs, G}, {u"="_qs, U}, {u"b"_qs, P}}},
        Case{"keyword before a parenthesis", u"function f()"_qs,
             {{u"function"_qs, K}, {u" "_qs, P}, {u"f"_qs, F}, {u"("_qs, U}, {u")"_qs, U}}},
        Case{"words are whole and case-sensitive", u"Return imports"_qs, {{u"Return"_qs, F}, {u" "_qs, P}, {u"imports"_qs, P}}},
        Case{"no comments", u"// TODO"_qs, {{u"/"_qs, U}, {u"/"_qs, U}, {u" "_qs, P}, {u"TODO"_qs, F}}},
        Case{"numbers", u"3.14.15 x1 1x"_qs,
             {{u"3.14.15"_qs, N}, {u" "_qs, P}, {u"x1"_qs, P}, {u" "_qs, P}, {u"1"_qs, N}, {u"x"_qs, P}}},
        Case{"identifier starts", u"_a $b"_qs, {{u"_a"_qs, P}, {u" "_qs, P}, {u"$b"_qs, P}}},
        Case{"empty line", u""_qs, {}},
        Case{"spaces", u"  \t"_qs, {{u" "_qs, P}, {u" "_qs, P}, {u"\t"_qs, P}}},
        Case{"other scripts are letters and digits", u"Ärger = ٣"_qs,
             {{u"Ärger"_qs, F}, {u" "_qs, P}, {u"="_qs, U}, {u" "_qs, P}, {u"٣"_qs, N}}},
        Case{"combining mark stays with its letter", u"e\u0301t\u0301=1"_qs, {{u"e\u0301t\u0301"_qs, A}, {u"="_qs, U}, {u"1"_qs, N}}},
        Case{"a quote with a combining mark opens nothing", u"\"\u0301x"_qs, {{u"\"\u0301"_qs, U}, {u"x"_qs, P}}},
        Case{"wide characters", u"名前(\"値\")"_qs, {{u"名前"_qs, F}, {u"("_qs, U}, {u"\"値\""_qs, S}, {u")"_qs, U}}},
        Case{"emoji sequence is one sign", u"a👩‍💻b"_qs, {{u"a"_qs, P}, {u"👩‍💻"_qs, U}, {u"b"_qs, P}}},
        Case{"line separator is white space", u"a\u2028b"_qs, {{u"a"_qs, P}, {u"\u2028"_qs, P}, {u"b"_qs, P}}}),
    [](const auto& info) {
        std::string name;
        for (const char each : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(each)) ? each : '_';
        return name;
    });

TEST(SyntaxHighlighter, RunsCoverTheLineOnWholeCharacters)
{
    const QString line = u"<Foo a=\"𝒳\" b={1.5}>e\u0301 '"_qs;
    qsizetype at = 0;
    for (const auto& run : SyntaxHighlighter::highlight(line)) {
        EXPECT_EQ(run.start, at);
        EXPECT_GT(run.length, 0);
        EXPECT_FALSE(line.at(run.start).isLowSurrogate());
        at += run.length;
    }
    EXPECT_EQ(at, line.size());
}

} // namespace
} // namespace syntaxtest
