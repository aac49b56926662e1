// Reading git's branch and change listing: the branch, how far it is ahead of and behind its upstream,
// and how many paths changed.
#include "git/Status.h"

#include <charconv>

namespace git {

namespace {

constexpr std::string_view HEAD_PREFIX = "# branch.head ";
constexpr std::string_view AB_PREFIX = "# branch.ab ";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// An unsigned 32-bit decimal with at most one leading "+"; 0 when it does not read.
std::uint32_t count_of(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

void read_ab(std::string_view rest, GitState& state) {
    std::size_t at = 0;
    while (at < rest.size()) {
        while (at < rest.size() && is_blank(rest[at])) ++at;
        const std::size_t start = at;
        while (at < rest.size() && !is_blank(rest[at])) ++at;
        const auto token = rest.substr(start, at - start);
        if (token.starts_with('+')) state.ahead = count_of(token.substr(1));
        else if (token.starts_with('-')) state.behind = count_of(token.substr(1));
    }
}

}  // namespace

GitState parse_status(std::string_view text) {
    GitState state;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.starts_with(HEAD_PREFIX)) {
            const auto name = line.substr(HEAD_PREFIX.size());
            if (name == "(detached)") state.branch.reset();
            else state.branch = std::string(name);
        } else if (line.starts_with(AB_PREFIX)) {
            read_ab(line.substr(AB_PREFIX.size()), state);
        } else if (line.front() != '#') {
            ++state.changed;
        }
    }
    return state;
}

}  // namespace git
