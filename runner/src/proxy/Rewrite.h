#pragma once
// The rules between a local web app and the public origin it is shown under: the request target, the
// headers that cross in each direction, links that point back at the app, and cookies. Pure functions.
#include "base/Errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proxy {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Where one request goes and what it is called on each side.
struct Target {
    // The Host the local app is shown, lower-cased.
    std::string host;
    // The app's development domain, lower-cased.
    std::string local_domain;
    // The public origin the browser uses.
    std::string origin;
    // The origin links to the app are rewritten to.
    std::string base;
    std::uint16_t port = 0;

    // "Bad local domain." or "Bad host." when those do not read.
    static errors::Result<Target> make(std::uint16_t port, std::string origin, const std::optional<std::string>& host,
                                       const std::optional<std::string>& local_domain,
                                       const std::optional<std::string>& base);
};

bool valid_hostname(std::string_view text);
std::optional<std::uint16_t> valid_port(std::string_view text);

// The lower-cased tokens the "connection" headers name.
std::vector<std::string> connection_tokens(const Headers& headers);
// Whether a lower-cased header name must not cross the proxy.
bool hop_by_hop(std::string_view name, const std::vector<std::string>& tokens);

// What the local app is sent: a plain local, uncompressed request that keeps the factory's cookies out.
Headers request_headers(const Headers& headers, const Target& target);
// What goes back to the browser: names lower-cased, values made valid UTF-8, links and cookies rewritten.
Headers response_headers(const Headers& upstream, const Target& target);

// A Location, Content-Location or Refresh value with a link to the app pointed at the public origin.
std::string rewrite_location(std::string_view value, const Target& target);
// The public origin of a subdomain (labels joined with "--" into the base's first label), or none.
std::optional<std::string> share_origin(std::string_view base, const std::vector<std::string_view>& labels);
// A Set-Cookie value without its Domain attributes, so the browser keeps it for the public host.
std::string strip_cookie_domain(std::string_view value);
// Whether a Set-Cookie value would set one of the factory's own cookies.
bool sets_factory_cookie(std::string_view value);

}  // namespace proxy
