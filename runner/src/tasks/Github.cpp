#include "tasks/Github.h"

#include "base/Text.h"
#include "zezuzoz/Ascii.h"

#include <algorithm>
#include <array>

namespace tasks {

namespace {

using zezuzoz::equal_ignoring_case;

bool github_host(std::string_view host) {
    return equal_ignoring_case(host, "github.com") || equal_ignoring_case(host, "www.github.com");
}

// Drops a user part ("git@").
std::string_view without_user(std::string_view authority) {
    const auto at = authority.rfind('@');
    return at == std::string_view::npos ? authority : authority.substr(at + 1);
}

bool name_part(std::string_view part) {
    if (part.empty() || part.size() > 100 || part == "." || part == "..") return false;
    return std::ranges::all_of(part, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

std::optional<std::pair<std::string, std::string>> owner_and_name(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    while (path.ends_with('/')) path.remove_suffix(1);
    if (path.ends_with(".git")) path.remove_suffix(4);
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto owner = path.substr(0, slash);
    const auto name = path.substr(slash + 1);
    if (!name_part(owner) || !name_part(name)) return std::nullopt;
    return std::pair{std::string(owner), std::string(name)};
}

}  // namespace

std::optional<std::pair<std::string, std::string>> parse_github(std::string_view url) {
    const auto text = text::trim(url);
    if (const auto marker = text.find("://"); marker != std::string_view::npos) {
        const auto scheme = text.substr(0, marker);
        constexpr std::array<std::string_view, 5> schemes = {"ssh", "git", "http", "https", "git+ssh"};
        if (std::ranges::none_of(schemes, [&](auto known) { return equal_ignoring_case(scheme, known); }))
            return std::nullopt;
        auto rest = text.substr(marker + 3);
        const auto path_start = std::min(rest.find('/'), rest.size());
        auto host = without_user(rest.substr(0, path_start));
        if (const auto colon = host.find(':'); colon != std::string_view::npos) host = host.substr(0, colon);
        if (!github_host(host)) return std::nullopt;
        return owner_and_name(rest.substr(path_start));
    }
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto host = without_user(text.substr(0, colon));
    if (host.find('/') != std::string_view::npos || !github_host(host)) return std::nullopt;
    return owner_and_name(text.substr(colon + 1));
}

}  // namespace tasks
