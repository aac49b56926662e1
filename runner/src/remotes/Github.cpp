#include "remotes/Github.h"

#include "base/Ascii.h"
#include "base/Text.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace tasks {

namespace {

using text::equal_ignoring_case;

// Drops a user part ("git@").
std::string_view without_user(std::string_view authority) {
    const auto at = authority.rfind('@');
    return at == std::string_view::npos ? authority : authority.substr(at + 1);
}

std::optional<std::pair<std::string, std::string>> owner_and_name(std::string_view path) {
    while (path.ends_with('/')) path.remove_suffix(1);
    if (path.size() >= 4 && path.ends_with(".git")) path.remove_suffix(4);
    const auto slash = path.find('/');
    if (slash == std::string_view::npos || path.find('/', slash + 1) != std::string_view::npos) return std::nullopt;
    const auto owner = path.substr(0, slash);
    const auto name = path.substr(slash + 1);
    if (!valid_part(owner) || !valid_part(name)) return std::nullopt;
    return std::pair{std::string(owner), std::string(name)};
}

bool known_scheme(std::string_view scheme) {
    constexpr std::array<std::string_view, 5> schemes = {"ssh", "git", "http", "https", "git+ssh"};
    return std::ranges::any_of(schemes, [&](auto known) { return equal_ignoring_case(scheme, known); });
}

std::optional<std::pair<std::string, std::string>> from_url(std::string_view text, std::size_t marker) {
    if (!known_scheme(text.substr(0, marker))) return std::nullopt;
    const auto rest = text.substr(marker + 3);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    auto host = without_user(rest.substr(0, slash));
    host = host.substr(0, host.find(':'));
    if (!is_github(host)) return std::nullopt;
    return owner_and_name(rest.substr(slash + 1));
}

std::optional<std::pair<std::string, std::string>> from_scp_form(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    if (!is_github(without_user(text.substr(0, colon)))) return std::nullopt;
    auto path = text.substr(colon + 1);
    while (path.starts_with('/')) path.remove_prefix(1);
    return owner_and_name(path);
}

std::string filled(std::string text, std::string_view placeholder, std::string_view value) {
    std::string out;
    std::size_t start = 0;
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, start)) {
        out.append(text, start, at - start);
        out += value;
        start = at + placeholder.size();
    }
    out.append(text, start);
    return out;
}

std::string github_address(std::string_view owner, std::string_view repo) {
    std::string url = "https://";
    url += GITHUB_HOST;
    url += '/';
    url += owner;
    url += '/';
    url += repo;
    url += ".git";
    return url;
}

std::string base64(std::string_view bytes) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const auto n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                       std::uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += alphabet[(n >> shift) & 63];
    }
    if (const auto left = bytes.size() - i; left > 0) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (left == 2) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += left == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

bool is_github(std::string_view host) {
    if (equal_ignoring_case(host, GITHUB_HOST)) return true;
    return host.size() > 4 && equal_ignoring_case(host.substr(0, 4), "www.") &&
           equal_ignoring_case(host.substr(4), GITHUB_HOST);
}

bool valid_part(std::string_view text) {
    if (text.empty() || text.size() > 100 || text == "." || text == "..") return false;
    return std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

std::optional<std::pair<std::string, std::string>> parse_github(std::string_view url) {
    const auto text = text::trim(url);
    if (const auto marker = text.find("://"); marker != std::string_view::npos) return from_url(text, marker);
    return from_scp_form(text);
}

std::string fetch_url(std::string_view owner, std::string_view repo, std::string_view token,
                      const std::optional<std::string>& url_template) {
    if (!url_template || url_template->empty()) return github_address(owner, repo);
    return filled(filled(filled(*url_template, "{owner}", owner), "{repo}", repo), "{token}", token);
}

std::string push_url(std::string_view owner, std::string_view repo, std::string_view /*token*/,
                     const std::optional<std::string>& url_template) {
    if (!url_template || url_template->empty()) return github_address(owner, repo);
    return filled(filled(*url_template, "{owner}", owner), "{repo}", repo);
}

std::string redact_url(std::string_view url) {
    const auto marker = url.find("://");
    if (marker == std::string_view::npos) return std::string(url);
    const auto rest = url.substr(marker + 3);
    const auto authority = rest.substr(0, rest.find('/'));
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, marker + 3));
    out += "***@";
    out += rest.substr(at + 1);
    return out;
}

std::string basic_credentials(std::string_view token) {
    std::string pair = "x-access-token:";
    pair += token;
    return base64(pair);
}

std::string app_push_error(std::string_view branch, std::string_view owner, std::string_view repo,
                           std::string_view git_error, const std::optional<std::string>& settings_url) {
    if (git_error.find("without `workflows` permission") == std::string_view::npos)
        return fmt::format("Couldn't push {} to {}/{}: {}", branch, owner, repo, git_error);
    const std::string where = settings_url ? fmt::format(" ({})", *settings_url) : std::string();
    return fmt::format("GitHub refused to push {} to {}/{} because it changes .github/workflows and the Tarvo "
                       "GitHub App doesn't have the Workflows: write permission. Approve it in the app's "
                       "settings{} and on the installation, then retry.",
                       branch, owner, repo, where);
}

}  // namespace tasks
