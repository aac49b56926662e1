#include "proof/Glob.h"

#include "base/Text.h"
#include "base/TextSpace.h"

#include <cstddef>

namespace proof {

namespace {

using Kind = GlobToken::Kind;

// Valid UTF-8 text as characters.
std::u32string characters(std::string_view bytes) {
    const std::string valid = text::valid_utf8(bytes);
    std::u32string out;
    for (std::size_t at = 0; at < valid.size();) {
        const auto lead = static_cast<unsigned char>(valid[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(valid[at + i]) & 0x3F);
        out.push_back(c);
        at += length;
    }
    return out;
}

std::string_view without_leading_slash(std::string_view text) {
    if (text.starts_with("./")) text.remove_prefix(2);
    else if (text.starts_with("/")) text.remove_prefix(1);
    return text;
}

// The states the matcher is in between two characters: before token i (`at`), inside the directory
// levels of a "**/" token (`inside`), or past a final "/**" where anything may follow (`rest`).
struct States {
    std::vector<char> at;
    std::vector<char> inside;
    bool rest = false;

    explicit States(std::size_t tokens) : at(tokens + 1, 0), inside(tokens, 0) {}
    bool empty() const {
        if (rest) return false;
        for (const char a : at)
            if (a) return false;
        for (const char i : inside)
            if (i) return false;
        return true;
    }
};

bool may_be_empty(Kind kind) { return kind == Kind::star || kind == Kind::any || kind == Kind::levels; }

// Adds the states reachable without consuming a character.
void close(const std::vector<GlobToken>& tokens, States& states) {
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (states.at[i] && may_be_empty(tokens[i].kind)) states.at[i + 1] = 1;
}

void step_token(const GlobToken& token, std::size_t i, char32_t c, States& next) {
    switch (token.kind) {
    case Kind::literal:
        if (c == token.character) next.at[i + 1] = 1;
        break;
    case Kind::one:
        if (c != U'/') next.at[i + 1] = 1;
        break;
    case Kind::star:
        if (c != U'/') next.at[i] = 1;
        break;
    case Kind::any:
        next.at[i] = 1;
        break;
    case Kind::levels:
        next.inside[i] = 1;
        if (c == U'/') next.at[i + 1] = 1;
        break;
    case Kind::under:
        if (c == U'/') next.rest = true;
        break;
    }
}

States step(const std::vector<GlobToken>& tokens, const States& states, char32_t c) {
    States next(tokens.size());
    next.rest = states.rest;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (states.at[i]) step_token(tokens[i], i, c, next);
        if (states.inside[i]) step_token(tokens[i], i, c, next);
    }
    close(tokens, next);
    return next;
}

bool accepts(const std::vector<GlobToken>& tokens, const States& states) {
    if (states.rest || states.at[tokens.size()]) return true;
    return !tokens.empty() && tokens.back().kind == Kind::under && states.at[tokens.size() - 1];
}

bool ends_with_slash_token(const std::vector<GlobToken>& tokens) {
    return !tokens.empty() && tokens.back().kind == Kind::literal && tokens.back().character == U'/';
}

}  // namespace

std::vector<GlobToken> glob_tokens(std::u32string_view pattern) {
    std::vector<GlobToken> tokens;
    for (std::size_t at = 0; at < pattern.size();) {
        const char32_t c = pattern[at];
        if (c == U'?') {
            tokens.push_back({Kind::one});
            ++at;
        } else if (c != U'*') {
            tokens.push_back({Kind::literal, c});
            ++at;
        } else if (at + 1 >= pattern.size() || pattern[at + 1] != U'*') {
            tokens.push_back({Kind::star});
            ++at;
        } else if (at + 2 < pattern.size() && pattern[at + 2] == U'/') {
            tokens.push_back({Kind::levels});
            at += 3;
        } else if (at + 2 == pattern.size() && at > 0 && ends_with_slash_token(tokens)) {
            tokens.back() = {Kind::under};
            at += 2;
        } else {
            tokens.push_back({Kind::any});
            at += 2;
        }
    }
    return tokens;
}

bool glob_matches(const std::vector<GlobToken>& tokens, std::u32string_view text) {
    States states(tokens.size());
    states.at[0] = 1;
    close(tokens, states);
    for (const char32_t c : text) {
        states = step(tokens, states, c);
        if (states.empty()) return false;
    }
    return accepts(tokens, states);
}

bool glob_match(std::string_view pattern, std::string_view path) {
    const auto cleaned_pattern = without_leading_slash(text::trim_space(pattern));
    const auto cleaned_path = without_leading_slash(text::trim_space(path));
    if (cleaned_pattern.empty()) return false;
    const auto tokens = glob_tokens(characters(cleaned_pattern));
    const auto whole = characters(cleaned_path);
    if (glob_matches(tokens, whole)) return true;
    if (cleaned_pattern.find('/') != std::string_view::npos) return false;
    const auto slash = whole.rfind(U'/');
    return slash != std::u32string::npos && glob_matches(tokens, std::u32string_view(whole).substr(slash + 1));
}

}  // namespace proof
