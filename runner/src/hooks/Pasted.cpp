#include "hooks/Pasted.h"

#include "base/TextSpace.h"

namespace hooks {

namespace {

constexpr std::string_view kName = "pasted_content";

// Whether the "<" at `at` starts a marker: slashes and backslashes, the name, then the end of the text,
// ">" or white space.
bool marker_at(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    while (i < text.size() && (text[i] == '/' || text[i] == '\\')) ++i;
    if (text.compare(i, kName.size(), kName) != 0) return false;
    i += kName.size();
    return i == text.size() || text[i] == '>' || text::space_at(text, i) > 0;
}

}  // namespace

std::string strip_pasted(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('<', at);
        if (open == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
        if (!marker_at(text, open)) {
            out.push_back('<');
            at = open + 1;
            continue;
        }
        const std::size_t close = text.find('>', open);
        if (close == std::string_view::npos) {
            at = text.size();
            break;
        }
        at = close + 1;
        if (at < text.size() && text[at] == '\n') ++at;
        // Words on both sides of a marker must not run together, and no space is doubled.
        const bool out_ends_in_word = !out.empty() && text::space_before(out, out.size()) == 0;
        if (out_ends_in_word && (at == text.size() || text::space_at(text, at) == 0)) out.push_back(' ');
    }
    return std::string(text::trim_space(out));
}

std::string unwrap_pasted(std::string_view text) {
    const std::string stripped = strip_pasted(text);
    std::string out;
    for (const auto word : text::words(stripped)) {
        if (!out.empty()) out += ' ';
        out.append(word);
    }
    return out;
}

bool is_injected(std::string_view text) {
    const std::string_view rest = text::trim_space_start(text);
    if (!rest.starts_with('<')) return false;
    for (const char c : rest.substr(1)) {
        if (c == '>') return true;
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace hooks
