// Path patterns of the screens setting, and their cost with patterns built to make a matcher backtrack.
#include "proof/Glob.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct GlobCase {
    std::string pattern;
    std::string path;
    bool matches;
};

std::string describe(const GlobCase& c) { return c.pattern + " ~ " + c.path; }

class Globs : public ::testing::TestWithParam<GlobCase> {};

TEST_P(Globs, MatchAsTheTokensSay) {
    EXPECT_EQ(proof::glob_match(GetParam().pattern, GetParam().path), GetParam().matches) << describe(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Globs,
    ::testing::Values(
        // A final "/**": the folder itself and everything under it.
        GlobCase{"src/**", "src", true}, GlobCase{"src/**", "src/a", true}, GlobCase{"src/**", "src/a/b.ts", true},
        GlobCase{"src/**", "srcs/a", false}, GlobCase{"src/**", "sr", false},
        // "**/": any whole folder levels, none included.
        GlobCase{"**/*.css", "a.css", true}, GlobCase{"**/*.css", "x/y/a.css", true},
        GlobCase{"a/**/b", "a/b", true}, GlobCase{"a/**/b", "a/x/y/b", true}, GlobCase{"a/**/b", "a/xb", false},
        // "**" elsewhere runs over slashes.
        GlobCase{"a**z", "a/b/z", true}, GlobCase{"**", "any/thing", true},
        // "*" and "?" stop at slashes.
        GlobCase{"src/*.ts", "src/a.ts", true}, GlobCase{"src/*.ts", "src/x/a.ts", false},
        GlobCase{"a?b", "axb", true}, GlobCase{"a?b", "a/b", false}, GlobCase{"a?b", "ab", false},
        GlobCase{"?", "é", true},
        // A pattern without "/" may match the last component; one with "/" only the whole path.
        GlobCase{"*.css", "x/y/a.css", true}, GlobCase{"styles/*.css", "x/styles/a.css", false},
        GlobCase{"a.css", "x/a.css", true},
        // Leading "./" or "/" and white space around either side go.
        GlobCase{"./src/*.ts", "src/a.ts", true}, GlobCase{"/src/*.ts", "src/a.ts", true},
        GlobCase{"  src/a.ts ", "./src/a.ts", true},
        // Letter case counts; an empty pattern matches nothing.
        GlobCase{"SRC/a", "src/a", false}, GlobCase{"", "", false}, GlobCase{"   ", "a", false},
        GlobCase{"a", "", false}, GlobCase{"*", "", true}));

TEST(Globs, TokensOfEachKind) {
    using Kind = proof::GlobToken::Kind;
    const auto tokens = proof::glob_tokens(U"a?*/**/b**c/**");
    const std::vector<proof::GlobToken> expected = {
        {Kind::literal, U'a'}, {Kind::one},  {Kind::star}, {Kind::literal, U'/'}, {Kind::levels},
        {Kind::literal, U'b'}, {Kind::any}, {Kind::literal, U'c'}, {Kind::under}};
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(proof::glob_tokens(U"**"), std::vector<proof::GlobToken>{{Kind::any}});
}

TEST(Globs, AHostilePatternIsAnsweredWithoutBacktracking) {
    // A backtracking matcher tries about n^k ways for k stars over n characters; this one walks each
    // character once per token.
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "*a";
    pattern += "*b";
    std::string starred;
    for (int i = 0; i < 40; ++i) starred += "**a";
    const std::string path(5000, 'a');
    EXPECT_FALSE(proof::glob_match(pattern, path));
    EXPECT_FALSE(proof::glob_match(starred + "b", path));
    EXPECT_TRUE(proof::glob_match(starred, path));
}

}  // namespace
