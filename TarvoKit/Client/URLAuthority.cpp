#include <TarvoKit/Client/URLAuthority.h>

#include <boost/url/ipv4_address.hpp>
#include <boost/url/ipv6_address.hpp>

#include <charconv>
#include <utility>

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

bool isLetter(char c)
{
    return lower(c) >= 'a' && lower(c) <= 'z';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A letter followed by letters, digits, "+", "-" and ".".
bool isScheme(std::string_view text)
{
    if (text.empty() || !isLetter(text.front()))
        return false;
    for (const char c : text)
        if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A label that an IPv4 reader takes for a number: decimal digits, or "0x" and hex digits.
bool isNumericLabel(std::string_view label)
{
    if (allDigits(label))
        return true;
    return label.size() >= 2 && label[0] == '0' && lower(label[1]) == 'x'
        && label.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string_view::npos;
}

// Letters, digits, "-" and "_" in non-empty labels between single dots.
bool isPlainName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name)
        if (!isLetter(c) && !isDigit(c) && c != '-' && c != '_' && c != '.')
            return false;
    return true;
}

std::uint16_t defaultPort(std::string_view scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    return 0;
}

std::optional<std::uint16_t> portNumber(std::string_view text)
{
    if (!allDigits(text) || text.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

struct Host {
    std::string name;
    bool ipAddress = false;
    bool loopback = false;
};

// A bracketed IPv6 address (no zone), four plain decimal parts, or a plain name whose last label is not
// a number.
std::optional<Host> hostOf(std::string_view text)
{
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        const auto v6 = boost::urls::parse_ipv6_address(text.substr(1, text.size() - 2));
        if (!v6)
            return std::nullopt;
        return Host{v6->to_string(), true, v6->is_loopback()};
    }
    if (!isPlainName(text))
        return std::nullopt;
    std::string name = lowered(text);
    if (isNumericLabel(std::string_view(name).substr(name.rfind('.') + 1))) {
        const auto v4 = boost::urls::parse_ipv4_address(name);
        if (!v4)
            return std::nullopt;
        return Host{v4->to_string(), true, v4->is_loopback()};
    }
    const bool loopback = name == "localhost";
    return Host{std::move(name), false, loopback};
}

// The host and port parts of an authority without user information.
std::pair<std::string_view, std::optional<std::string_view>> splitPort(std::string_view authority)
{
    const std::size_t searchFrom = authority.starts_with('[') ? authority.find(']') : 0;
    const std::size_t colon = searchFrom == std::string_view::npos ? std::string_view::npos : authority.find(':', searchFrom);
    if (colon == std::string_view::npos)
        return {authority, std::nullopt};
    return {authority.substr(0, colon), authority.substr(colon + 1)};
}

} // namespace

std::optional<URLAuthority> URLAuthority::read(std::string_view address)
{
    const std::size_t separator = address.find("://");
    if (separator == std::string_view::npos || !isScheme(address.substr(0, separator)))
        return std::nullopt;
    const std::string_view rest = address.substr(separator + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    const auto [hostText, portText] = splitPort(authority);
    const auto host = hostOf(hostText);
    if (!host)
        return std::nullopt;
    std::string scheme = lowered(address.substr(0, separator));
    const auto port = portText ? portNumber(*portText) : std::optional(defaultPort(scheme));
    if (!port)
        return std::nullopt;
    return URLAuthority{std::move(scheme), host->name, host->ipAddress, *port, std::string(authority), host->loopback};
}
