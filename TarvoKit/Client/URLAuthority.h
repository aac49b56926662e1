#pragma once

// Where an address leads: scheme, host and port, read from the authority text by one strict rule of our
// own. Whether a credential may travel to an address is decided on this reading, never on a general URL
// parser's: the app's network stack reads addresses with a parser of its own, and Boost.URL of the
// version we build with cuts a host that begins with an IPv4 address after that address ("127.0.0.1" of
// "127.0.0.1.example.com:8999", its port lost). So forms that address readers take differently are
// refused: user information, percent-encoded or non-ASCII hosts, numeric hosts other than four plain
// decimal parts, empty labels and trailing dots, ports that are empty, not decimal or out of range.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct URLAuthority {
    // Lower case.
    std::string scheme;
    // Lower case; an IP address in its usual form, IPv6 without brackets.
    std::string host;
    bool ipAddress = false;
    // As written, else the scheme's default: 80 for http and ws, 443 for https and wss, 0 for others.
    std::uint16_t port = 0;
    // The authority exactly as written between "//" and the path.
    std::string text;
    // 127.0.0.0/8, ::1 or "localhost".
    bool loopback = false;

    // The authority of an absolute address "scheme://authority[/path][?query][#fragment]", or none when
    // there is none or it holds a form that address readers take differently.
    static std::optional<URLAuthority> read(std::string_view address);

    friend bool operator==(const URLAuthority&, const URLAuthority&) = default;
};
