#include "proxy/Rewrite.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace proxy {

namespace {

constexpr std::array<std::string_view, 10> hop_by_hop_names = {
    "te", "trailer", "upgrade", "trailers", "connection", "keep-alive", "proxy-connection", "transfer-encoding",
    "proxy-authenticate", "proxy-authorization"};
// Request headers the proxy sets itself or that must not reach the app as the browser sent them.
constexpr std::array<std::string_view, 4> replaced_request_headers = {"host", "content-length", "accept-encoding",
                                                                      "x-tarvo-share-link"};
// The factory's own cookies: names compared exactly.
constexpr std::array<std::string_view, 7> factory_cookies = {"tarvo_oauth",         "tarvo_share",
                                                             "tarvo_session",       "CF_Authorization",
                                                             "__Host-tarvo_oauth",  "__Host-tarvo_share",
                                                             "__Host-tarvo_session"};
constexpr std::array<std::string_view, 4> loopback_names = {"localhost", "127.0.0.1", "0.0.0.0", "[::1]"};

template <std::size_t N>
bool one_of(std::string_view value, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), value) != names.end();
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool valid_label(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    return std::all_of(label.begin(), label.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

std::string_view cookie_name(std::string_view piece) { return text::trim(piece.substr(0, piece.find('='))); }

// The cookie header without empty pieces and the factory's own cookies; empty when nothing is left.
std::string app_cookies(std::string_view value) {
    std::string kept;
    for (const auto piece : split(value, ';')) {
        const auto trimmed = text::trim(piece);
        if (trimmed.empty() || one_of(cookie_name(trimmed), factory_cookies)) continue;
        if (!kept.empty()) kept += "; ";
        kept += trimmed;
    }
    return kept;
}

std::optional<std::string> new_origin(std::string_view host, const Target& target) {
    if (one_of(host, loopback_names) || host == target.local_domain) return target.base;
    const auto suffix_length = target.local_domain.size() + 1;
    if (host.size() <= suffix_length || host.substr(host.size() - suffix_length, 1) != "." ||
        host.substr(host.size() - target.local_domain.size()) != target.local_domain)
        return std::nullopt;
    const auto labels = split(host.substr(0, host.size() - suffix_length), '.');
    const auto usable = [](std::string_view label) { return valid_label(label) && label.find("--") == std::string_view::npos; };
    if (!std::all_of(labels.begin(), labels.end(), usable)) return std::nullopt;
    return share_origin(target.base, labels);
}

std::string rewrite_link(std::string_view value, const Target& target) {
    const auto lowered = ascii_lower(value);
    std::size_t prefix = 0;
    for (const std::string_view scheme : {"http://", "https://", "//"})
        if (text::starts_with(lowered, scheme)) {
            prefix = scheme.size();
            break;
        }
    if (prefix == 0) return std::string(value);
    const auto end = std::min(value.find_first_of("/?#", prefix), value.size());
    const auto authority = value.substr(prefix, end - prefix);
    const auto rest = value.substr(end);
    const auto colon = authority.rfind(':');
    if (colon == std::string_view::npos) return std::string(value);
    const auto port = valid_port(authority.substr(colon + 1));
    if (!port || *port != target.port) return std::string(value);
    const auto origin = new_origin(ascii_lower(authority.substr(0, colon)), target);
    if (!origin) return std::string(value);
    std::string out = *origin;
    if (rest.empty() || rest.front() != '/') out += '/';
    out += rest;
    return out;
}

}  // namespace

errors::Result<Target> Target::make(std::uint16_t port, std::string origin, const std::optional<std::string>& host,
                                    const std::optional<std::string>& local_domain,
                                    const std::optional<std::string>& base) {
    Target target;
    target.port = port;
    target.local_domain = ascii_lower(local_domain.value_or("localhost"));
    if (!valid_hostname(target.local_domain)) return errors::Error("Bad local domain.");
    if (host) {
        const auto colon = host->rfind(':');
        const bool valid = colon == std::string::npos
                               ? valid_hostname(*host)
                               : valid_hostname(std::string_view(*host).substr(0, colon)) &&
                                     valid_port(std::string_view(*host).substr(colon + 1)).has_value();
        if (!valid) return errors::Error("Bad host.");
        target.host = ascii_lower(*host);
    } else {
        target.host = fmt::format("localhost:{}", port);
    }
    target.base = base.value_or(origin);
    target.origin = std::move(origin);
    return target;
}

bool valid_hostname(std::string_view text) {
    if (text.empty() || text.size() > 253) return false;
    const auto labels = split(text, '.');
    return std::all_of(labels.begin(), labels.end(), valid_label);
}

std::optional<std::uint16_t> valid_port(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::vector<std::string> connection_tokens(const Headers& headers) {
    std::vector<std::string> tokens;
    for (const auto& [name, value] : headers) {
        if (ascii_lower(name) != "connection") continue;
        for (const auto piece : split(value, ',')) {
            const auto token = text::trim(piece);
            if (!token.empty()) tokens.push_back(ascii_lower(token));
        }
    }
    return tokens;
}

bool hop_by_hop(std::string_view name, const std::vector<std::string>& tokens) {
    return one_of(name, hop_by_hop_names) || std::find(tokens.begin(), tokens.end(), name) != tokens.end();
}

Headers request_headers(const Headers& headers, const Target& target) {
    const auto tokens = connection_tokens(headers);
    const auto local_origin = fmt::format("http://{}", target.host);
    Headers out;
    for (const auto& [given_name, value] : headers) {
        auto name = ascii_lower(given_name);
        if (hop_by_hop(name, tokens) || one_of(name, replaced_request_headers)) continue;
        if (name == "cookie") {
            auto kept = app_cookies(value);
            if (!kept.empty()) out.emplace_back(std::move(name), std::move(kept));
        } else if (name == "origin" && value == target.origin) {
            out.emplace_back(std::move(name), local_origin);
        } else if (name == "referer" && text::starts_with(value, target.origin) &&
                   (value.size() == target.origin.size() || value[target.origin.size()] == '/')) {
            out.emplace_back(std::move(name), local_origin + value.substr(target.origin.size()));
        } else {
            out.emplace_back(std::move(name), value);
        }
    }
    out.emplace_back("host", target.host);
    out.emplace_back("accept-encoding", "identity");
    out.emplace_back("x-tarvo-share-link", target.origin);
    return out;
}

Headers response_headers(const Headers& upstream, const Target& target) {
    Headers pairs;
    for (const auto& [name, value] : upstream) pairs.emplace_back(ascii_lower(name), text::valid_utf8(value));
    const auto tokens = connection_tokens(pairs);
    Headers out;
    for (auto& [name, value] : pairs) {
        if (hop_by_hop(name, tokens)) continue;
        if (name == "location" || name == "content-location" || name == "refresh") {
            value = rewrite_location(value, target);
        } else if (name == "set-cookie") {
            // The app must not be able to set (or overwrite) the factory's own sign-in cookies.
            if (sets_factory_cookie(value)) continue;
            value = strip_cookie_domain(value);
        }
        out.emplace_back(std::move(name), std::move(value));
    }
    return out;
}

std::string rewrite_location(std::string_view value, const Target& target) {
    const auto lowered = ascii_lower(value);
    const auto at = lowered.find("url=");
    if (at != std::string::npos && at + 4 < value.size() && value.substr(0, at).find('/') == std::string_view::npos) {
        std::string out(value.substr(0, at + 4));
        out += rewrite_location(value.substr(at + 4), target);
        return out;
    }
    return rewrite_link(value, target);
}

std::optional<std::string> share_origin(std::string_view base, const std::vector<std::string_view>& labels) {
    std::string joined;
    for (const auto label : labels) {
        if (!joined.empty()) joined += "--";
        joined += label;
    }
    const auto scheme = base.find("://");
    if (scheme == std::string_view::npos) return std::nullopt;
    const auto dot = base.find('.', scheme + 3);
    if (dot == std::string_view::npos) return std::nullopt;
    if (dot - (scheme + 3) + 2 + joined.size() > 63) return std::nullopt;
    std::string out(base.substr(0, dot));
    out += "--";
    out += joined;
    out += base.substr(dot);
    return out;
}

std::string strip_cookie_domain(std::string_view value) {
    const auto pieces = split(value, ';');
    std::string out(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const auto attribute = ascii_lower(text::trim(pieces[i].substr(0, pieces[i].find('='))));
        if (attribute == "domain") continue;
        out += ';';
        out += pieces[i];
    }
    return out;
}

bool sets_factory_cookie(std::string_view value) {
    return one_of(cookie_name(split(value, ';').front()), factory_cookies);
}

}  // namespace proxy
