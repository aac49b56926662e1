#include "attachments/Links.h"

#include <algorithm>

namespace attachments {

namespace {

constexpr std::string_view MARKER = "/attachments/";
constexpr std::size_t MAX_NAME = 120;

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool lower_uuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !hex_digit(text[i])) return false;
    }
    return true;
}

bool name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

}  // namespace

std::vector<Link> links(std::string_view text) {
    std::vector<Link> found;
    for (auto at = text.find(MARKER); at != std::string_view::npos; at = text.find(MARKER, at + MARKER.size())) {
        const auto rest = text.substr(at + MARKER.size());
        if (rest.size() < 37 || !lower_uuid(rest.substr(0, 36)) || rest[36] != '/') continue;
        auto name = rest.substr(37);
        std::size_t length = 0;
        while (length < name.size() && name_char(name[length])) ++length;
        name = name.substr(0, length);
        while (name.ends_with('.')) name.remove_suffix(1);
        if (name.empty() || name.size() > MAX_NAME || name.find("..") != std::string_view::npos ||
            name.starts_with('-') || name.starts_with('.'))
            continue;
        Link link{std::string(rest.substr(0, 36)), std::string(name)};
        if (std::ranges::find(found, link) != found.end() || found.size() == MAX_LINKS) continue;
        found.push_back(std::move(link));
    }
    return found;
}

}  // namespace attachments
