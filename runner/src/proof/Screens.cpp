#include "proof/Screens.h"

#include "base/Ascii.h"
#include "base/Text.h"
#include "base/TextSpace.h"
#include "proof/Glob.h"

#include <algorithm>
#include <optional>

namespace proof {

namespace {

bool is_route(std::string_view word) { return word.starts_with("/") || word.starts_with("#"); }

bool is_widths_word(std::string_view word) {
    while (word.ends_with(":")) word.remove_suffix(1);
    return text::equal_ignoring_case(word, "widths");
}

// Every width of the words, or nothing when one piece is not a width.
std::optional<std::vector<std::uint32_t>> widths_of(const std::vector<std::string_view>& words) {
    std::vector<std::uint32_t> widths;
    for (const auto word : words) {
        std::string_view rest = word;
        while (true) {
            const auto comma = rest.find(',');
            std::string_view piece = rest.substr(0, comma);
            if (piece.ends_with("px")) piece.remove_suffix(2);
            if (!rest.substr(0, comma).empty()) {
                unsigned width = 0;
                if (!text::parse_u32(piece, width)) return std::nullopt;
                widths.push_back(width);
            }
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return widths;
}

bool any_matches(const std::vector<std::string>& patterns, const std::vector<std::string>& paths) {
    for (const auto& pattern : patterns)
        for (const auto& path : paths)
            if (glob_match(pattern, path)) return true;
    return false;
}

}  // namespace

ScreensSetting parse_screens(std::string_view text) {
    ScreensSetting setting;
    for (const auto line : text::lines(text)) {
        const auto words = text::words(line);
        if (words.empty()) continue;
        const std::vector<std::string_view> rest(words.begin() + 1, words.end());
        if (is_route(words.front())) {
            setting.routes.push_back({std::string(words.front()), std::vector<std::string>(rest.begin(), rest.end())});
        } else if (is_widths_word(words.front())) {
            const auto widths = widths_of(rest);
            if (widths && !widths->empty()) setting.widths = *widths;
        }
    }
    const auto repeats = std::unique(setting.widths.begin(), setting.widths.end());
    setting.widths.erase(repeats, setting.widths.end());
    if (setting.widths.empty()) setting.widths.assign(std::begin(kDefaultWidths), std::end(kDefaultWidths));
    return setting;
}

std::vector<ScreenRoute> screens_for(const std::vector<ScreenRoute>& routes, const std::vector<std::string>& changed) {
    std::vector<ScreenRoute> chosen;
    for (const auto& route : routes)
        if (route.patterns.empty() || any_matches(route.patterns, changed)) chosen.push_back(route);
    return chosen;
}

}  // namespace proof
