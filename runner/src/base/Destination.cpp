#include "base/Destination.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/url/parse.hpp>
#include <charconv>
#include <fmt/format.h>
#include <optional>

namespace asio = boost::asio;
using asio::ip::tcp;
using errors::Error;
using errors::Result;

namespace destination {

namespace {

struct Scheme {
    std::string_view name;
    Protocol protocol;
    bool tls;
    std::uint16_t default_port;
};

constexpr Scheme schemes[] = {
    {"http", Protocol::http, false, 80},
    {"https", Protocol::http, true, 443},
    {"ws", Protocol::websocket, false, 80},
    {"wss", Protocol::websocket, true, 443},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

const Scheme* scheme_named(std::string_view name, Protocol protocol) {
    const std::string wanted = lowered(name);
    for (const Scheme& scheme : schemes)
        if (scheme.name == wanted && scheme.protocol == protocol) return &scheme;
    return nullptr;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A label that an IPv4 reader takes for a number: decimal digits, or "0x" and hex digits.
bool numeric_label(std::string_view label) {
    if (all_digits(label)) return true;
    return label.size() >= 2 && label[0] == '0' && lower(label[1]) == 'x' &&
           label.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string_view::npos;
}

// Letters, digits, "-" and "_" in non-empty labels between single dots.
bool plain_name(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name) {
        const char l = lower(c);
        if (!((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '-' || l == '_' || l == '.')) return false;
    }
    return true;
}

std::optional<std::uint16_t> port_number(std::string_view text) {
    if (!all_digits(text) || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

struct Host {
    std::string name;
    bool ip_address = false;
    bool loopback = false;
};

// A bracketed IPv6 address (no zone), four plain decimal parts, or a plain host name whose last label is
// not a number.
std::optional<Host> host_of(std::string_view text) {
    boost::system::error_code ec;
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        const std::string inside(text.substr(1, text.size() - 2));
        if (inside.find('%') != std::string::npos) return std::nullopt;
        const auto v6 = asio::ip::make_address_v6(inside, ec);
        if (ec) return std::nullopt;
        return Host{v6.to_string(), true, v6.is_loopback()};
    }
    if (!plain_name(text)) return std::nullopt;
    const std::string name = lowered(text);
    if (numeric_label(std::string_view(name).substr(name.rfind('.') + 1))) {
        const auto v4 = asio::ip::make_address_v4(name, ec);
        if (ec) return std::nullopt;
        return Host{v4.to_string(), true, v4.is_loopback()};
    }
    return Host{name, false, name == "localhost"};
}

// The host and port parts of an authority without user information.
std::pair<std::string_view, std::optional<std::string_view>> split_port(std::string_view authority) {
    const std::size_t search_from = authority.starts_with('[') ? authority.find(']') : 0;
    const std::size_t colon = search_from == std::string_view::npos ? std::string_view::npos
                                                                      : authority.find(':', search_from);
    if (colon == std::string_view::npos) return {authority, std::nullopt};
    return {authority.substr(0, colon), authority.substr(colon + 1)};
}

// The path and query as a request target: the fragment dropped, "/" in front when the path is empty.
std::optional<std::string> resource_of(std::string_view rest) {
    std::string resource(rest.substr(0, rest.find('#')));
    if (!resource.starts_with('/')) resource.insert(0, "/");
    if (!boost::urls::parse_origin_form(resource)) return std::nullopt;
    return resource;
}

// The reading of a URL, or why it can't be used, in words that follow "`<url>` " or "it ".
Result<Destination> read_or_why(std::string_view url, Protocol protocol) {
    const std::size_t separator = url.find("://");
    const Scheme* scheme = separator == std::string_view::npos ? nullptr : scheme_named(url.substr(0, separator), protocol);
    if (scheme == nullptr)
        return Error(protocol == Protocol::http ? "is not an http(s):// URL" : "isn't a ws:// or wss:// URL");
    const std::string_view rest = url.substr(separator + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return Error("holds a user name; leave it out of the address");

    const auto [host_text, port_text] = split_port(authority);
    if (host_text.empty()) return Error("has no host");
    const auto host = host_of(host_text);
    if (!host) return Error(fmt::format("has a host that isn't a plain name or IP address: `{}`", host_text));
    const auto port = port_text ? port_number(*port_text) : std::optional(scheme->default_port);
    if (!port) return Error(fmt::format("has a port that isn't a number from 1 to 65535: `{}`", *port_text));
    auto resource = resource_of(rest.substr(authority.size()));
    if (!resource) return Error("is not a URL");

    if (!scheme->tls && !host->loopback)
        return Error(fmt::format("is plain {}:// to another machine; use {}s://", scheme->name, scheme->name));
    return Destination{scheme->tls,    host->name, host->ip_address, *port, std::string(authority),
                       std::move(*resource), host->loopback};
}

}  // namespace

Result<Destination> read(std::string_view url, Protocol protocol) {
    auto read = read_or_why(url, protocol);
    if (!read) return Error(fmt::format("`{}` {}", url, read.error().message()));
    return read;
}

std::optional<std::string> why_unusable(std::string_view url, Protocol protocol) {
    auto read = read_or_why(url, protocol);
    if (read) return std::nullopt;
    return read.error().message();
}

asio::awaitable<Result<std::vector<tcp::endpoint>>> endpoints(Destination destination) {
    if (destination.ip_address)
        co_return std::vector{tcp::endpoint(asio::ip::make_address(destination.host), destination.port)};
    tcp::resolver resolver(co_await asio::this_coro::executor);
    const auto flags = tcp::resolver::numeric_service | tcp::resolver::address_configured;
    auto [ec, found] = co_await resolver.async_resolve(destination.host, std::to_string(destination.port), flags,
                                                       asio::as_tuple(asio::use_awaitable));
    if (ec) co_return Error(fmt::format("looking up {}: {}", destination.host, ec.message()));
    std::vector<tcp::endpoint> usable;
    for (const auto& entry : found)
        if (destination.tls || entry.endpoint().address().is_loopback()) usable.push_back(entry.endpoint());
    if (usable.empty()) co_return Error(fmt::format("{} has no loopback address", destination.host));
    co_return usable;
}

}  // namespace destination
