// Arbitrary text as a screens setting, and its first line as a path pattern against the other lines as
// changed paths. Nothing may crash; widths are never empty and never repeat in a row; every route starts
// with "/" or "#"; and for short inputs the matcher agrees with a plain backtracking one.
#include "proof/Glob.h"
#include "proof/Screens.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Kind = proof::GlobToken::Kind;

// The straightforward matcher, tried every way; only ever given short texts.
bool backtrack(const std::vector<proof::GlobToken>& tokens, std::size_t t, std::u32string_view text) {
    if (t == tokens.size()) return text.empty();
    const auto& token = tokens[t];
    switch (token.kind) {
    case Kind::literal:
        return !text.empty() && text.front() == token.character && backtrack(tokens, t + 1, text.substr(1));
    case Kind::one:
        return !text.empty() && text.front() != U'/' && backtrack(tokens, t + 1, text.substr(1));
    case Kind::star:
        for (std::size_t n = 0; n <= text.size(); ++n) {
            if (backtrack(tokens, t + 1, text.substr(n))) return true;
            if (n < text.size() && text[n] == U'/') return false;
        }
        return false;
    case Kind::any:
        for (std::size_t n = 0; n <= text.size(); ++n)
            if (backtrack(tokens, t + 1, text.substr(n))) return true;
        return false;
    case Kind::levels:
        if (backtrack(tokens, t + 1, text)) return true;
        for (std::size_t n = 0; n < text.size(); ++n)
            if (text[n] == U'/' && backtrack(tokens, t + 1, text.substr(n + 1))) return true;
        return false;
    case Kind::under:
        return text.empty() || text.front() == U'/';
    }
    return false;
}

// Each byte as one character of a small alphabet, so that short inputs meet every kind of token often.
std::u32string bytes_as_characters(std::string_view bytes) {
    constexpr char32_t kAlphabet[] = {U'/', U'*', U'?', U'a', U'b', U'\u00e9', U'*', U'a'};
    std::u32string out;
    for (const char c : bytes) out.push_back(kAlphabet[static_cast<unsigned char>(c) % 8]);
    return out;
}

void check_setting(std::string_view text) {
    const auto setting = proof::parse_screens(text);
    if (setting.widths.empty()) std::abort();
    for (std::size_t i = 1; i < setting.widths.size(); ++i)
        if (setting.widths[i] == setting.widths[i - 1]) std::abort();
    for (const auto& route : setting.routes)
        if (!route.route.starts_with("/") && !route.route.starts_with("#")) std::abort();
}

void check_against_backtracking(std::string_view pattern, std::string_view path) {
    if (pattern.size() > 10 || path.size() > 12) return;
    const auto characters = bytes_as_characters(pattern);
    const auto tokens = proof::glob_tokens(characters);
    const auto text = bytes_as_characters(path);
    if (proof::glob_matches(tokens, text) != backtrack(tokens, 0, text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_setting(input);
    const auto newline = input.find('\n');
    const auto pattern = input.substr(0, newline);
    const auto rest = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    std::vector<std::string> paths;
    std::string_view remaining = rest;
    while (!remaining.empty()) {
        const auto end = remaining.find('\n');
        paths.emplace_back(remaining.substr(0, end));
        if (end == std::string_view::npos) break;
        remaining.remove_prefix(end + 1);
    }
    for (const auto& path : paths) (void)proof::glob_match(pattern, path);
    (void)proof::screens_for({{"/", {std::string(pattern)}}}, paths);
    check_against_backtracking(pattern, paths.empty() ? std::string_view() : std::string_view(paths.front()));
    return 0;
}
