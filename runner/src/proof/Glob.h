#pragma once
// Path patterns of the screens setting: which changed files make a route worth photographing.
//
// "?" is one character other than "/", "*" a run without "/", "**/" whole directory levels (possibly
// none), a final "/**" the directory and everything under it, any other "**" any run at all. The matcher
// follows every way a pattern can match at once, one character of the path at a time, so its work grows
// with the pattern's length times the path's and no pattern can make it backtrack without end.
#include <string>
#include <string_view>
#include <vector>

namespace proof {

struct GlobToken {
    enum class Kind { literal, one, star, any, levels, under };
    Kind kind = Kind::literal;
    char32_t character = 0;  // for literals
    bool operator==(const GlobToken&) const = default;
};

// The pattern's tokens, left to right.
std::vector<GlobToken> glob_tokens(std::u32string_view pattern);

// Whether the tokens match the whole text.
bool glob_matches(const std::vector<GlobToken>& tokens, std::u32string_view text);

// Whether the path matches the pattern: the whole path, or, for a pattern without "/", the path's last
// component. Both are trimmed and lose one leading "./" or "/" first; an empty pattern matches nothing.
bool glob_match(std::string_view pattern, std::string_view path);

}  // namespace proof
