#pragma once
// Where a URL leads: scheme, host and port read from the authority text by one strict rule of our own.
// Every connection the runner makes (the runner socket and every HTTP request) takes its host and port
// from here, and so does the check that plain http:// and ws:// stay on this machine: the check and the
// socket cannot name different machines. Forms that URL readers are known to read differently (user
// information, percent-encoded or non-ASCII hosts, numeric hosts other than four plain decimal parts,
// empty labels and trailing dots, unusual ports) are refused, not guessed at.
#include "base/Errors.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace destination {

// Which kind of URL a caller opens: http:// and https://, or ws:// and wss://.
enum class Protocol { http, websocket };

struct Destination {
    bool tls = false;
    std::string host;         // lower case; an IPv6 address without its brackets
    bool ip_address = false;  // the host is an IP address, never looked up
    std::uint16_t port = 0;   // as written, else the scheme's default
    std::string authority;    // host and port as written, for the Host header
    std::string resource;     // path and query; "/" when there is no path
    bool loopback = false;    // 127.0.0.0/8, ::1 or "localhost"
};

// Reads a URL of the given protocol. A plain-text URL is refused unless it leads to this machine, so a
// credential never travels in clear text to another one.
errors::Result<Destination> read(std::string_view url, Protocol protocol);

// Why `read` refuses a URL, in words that leave the URL out and follow "it " ("it has no host"); none when
// it reads.
std::optional<std::string> why_unusable(std::string_view url, Protocol protocol);

// The endpoints to connect to: the IP address itself, or what the host name resolves to. Plain text keeps
// only loopback endpoints, so a name that also resolves elsewhere never gets the connection.
boost::asio::awaitable<errors::Result<std::vector<boost::asio::ip::tcp::endpoint>>> endpoints(Destination destination);

}  // namespace destination
