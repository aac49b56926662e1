// Where a URL leads, read from its authority text: the host and port every connection uses, and the rule
// that plain text only goes to this machine. Tricky hosts that URL readers disagree on are refused.
#include "Support.h"
#include "base/Destination.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using destination::Protocol;

struct Reading {
    std::string host;
    std::uint16_t port;
    bool ip_address;
    bool loopback;
    std::string authority;
    std::string resource;
};

struct Case {
    const char* name;
    const char* url;
    Protocol protocol;
    std::optional<Reading> reading;
    // The refusal after "`<url>` ", when there is no reading.
    const char* why = "";
};

class Destinations : public ::testing::TestWithParam<Case> {};

TEST_P(Destinations, ReadFromTheAuthority) {
    const Case& c = GetParam();
    const auto read = destination::read(c.url, c.protocol);
    if (!c.reading) {
        ASSERT_FALSE(read) << "read as " << read->host << ":" << read->port;
        EXPECT_EQ(read.error().message(), fmt::format("`{}` {}", c.url, c.why));
        EXPECT_EQ(destination::why_unusable(c.url, c.protocol), std::optional<std::string>(c.why));
        return;
    }
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->host, c.reading->host);
    EXPECT_EQ(read->port, c.reading->port);
    EXPECT_EQ(read->ip_address, c.reading->ip_address);
    EXPECT_EQ(read->loopback, c.reading->loopback);
    EXPECT_EQ(read->authority, c.reading->authority);
    EXPECT_EQ(read->resource, c.reading->resource);
    EXPECT_EQ(destination::why_unusable(c.url, c.protocol), std::nullopt);
}

constexpr auto http = Protocol::http;
constexpr auto ws = Protocol::websocket;
constexpr const char* plain_http = "is plain http:// to another machine; use https://";
constexpr const char* plain_ws = "is plain ws:// to another machine; use wss://";

INSTANTIATE_TEST_SUITE_P(
    Table, Destinations,
    ::testing::Values(
        Case{"LoopbackAddressWithPort", "http://127.0.0.1:8787/runner/enroll", http,
             Reading{"127.0.0.1", 8787, true, true, "127.0.0.1:8787", "/runner/enroll"}},
        Case{"AnyAddressOfTheLoopbackNetwork", "ws://127.0.0.9:1", ws, Reading{"127.0.0.9", 1, true, true, "127.0.0.9:1", "/"}},
        Case{"UpperCaseSchemeAndName", "HTTP://LocalHost:9?x=1#part", http,
             Reading{"localhost", 9, false, true, "LocalHost:9", "/?x=1"}},
        Case{"IPv6Loopback", "ws://[::1]:9/runner/connect?runner=a", ws,
             Reading{"::1", 9, true, true, "[::1]:9", "/runner/connect?runner=a"}},
        Case{"IPv6LoopbackWrittenInFull", "http://[0:0:0:0:0:0:0:1]/", http,
             Reading{"::1", 80, true, true, "[0:0:0:0:0:0:0:1]", "/"}},
        Case{"SecureNameDefaultPort", "https://Factory.Example.COM/base/x", http,
             Reading{"factory.example.com", 443, false, false, "Factory.Example.COM", "/base/x"}},
        Case{"SecureWebSocketDefaultPort", "wss://f.example", ws, Reading{"f.example", 443, false, false, "f.example", "/"}},
        // A name that begins with an IPv4 address is a name, with its own port.
        Case{"IPv4LiteralFollowedByLabelsOverTls", "https://127.0.0.1.example.com:8999/healthz", http,
             Reading{"127.0.0.1.example.com", 8999, false, false, "127.0.0.1.example.com:8999", "/healthz"}},
        Case{"IPv4LiteralFollowedByLabelsInPlainHttp", "http://127.0.0.1.example.com:8999", http, std::nullopt, plain_http},
        Case{"IPv4LiteralFollowedByLabelsInPlainWs", "ws://127.0.0.1.example.com/runner/connect", ws, std::nullopt,
             plain_ws},
        Case{"LocalhostAsALabel", "http://localhost.example.com/", http, std::nullopt, plain_http},
        Case{"RemoteAddressInPlainWs", "ws://192.0.2.1:8787/runner/connect", ws, std::nullopt, plain_ws},
        Case{"IPv4MappedLoopbackIsNotLoopback", "http://[::ffff:127.0.0.1]/", http, std::nullopt, plain_http},
        Case{"UserNameBeforeLoopback", "http://evil.example@127.0.0.1/", http, std::nullopt,
             "holds a user name; leave it out of the address"},
        Case{"LoopbackAsUserName", "http://localhost@evil.example/", http, std::nullopt,
             "holds a user name; leave it out of the address"},
        Case{"TwoUserNames", "http://a@b@127.0.0.1/", http, std::nullopt,
             "holds a user name; leave it out of the address"},
        Case{"TrailingDotOnAnAddress", "http://127.0.0.1./", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `127.0.0.1.`"},
        Case{"TrailingDotOnAName", "https://localhost.:9/", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `localhost.`"},
        Case{"EmptyLabel", "https://a..example/", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `a..example`"},
        Case{"PercentEncodedHost", "http://%31%32%37.0.0.1/", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `%31%32%37.0.0.1`"},
        Case{"NonAsciiHost", "https://m\xC3\xBCnchen.example/", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `m\xC3\xBCnchen.example`"},
        Case{"ShortIPv4", "http://127.1/", http, std::nullopt, "has a host that isn't a plain name or IP address: `127.1`"},
        Case{"HexIPv4", "http://0x7f.0.0.1/", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `0x7f.0.0.1`"},
        Case{"OneNumberIPv4", "http://2130706433/", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `2130706433`"},
        Case{"LeadingZeroIPv4", "http://127.0.0.01/", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `127.0.0.01`"},
        Case{"IPv6Zone", "http://[::1%25lo]/", http, std::nullopt,
             "has a host that isn't a plain name or IP address: `[::1%25lo]`"},
        Case{"IPv6WithoutBrackets", "http://::1/", http, std::nullopt, "has no host"},
        Case{"UnclosedBracket", "http://[::1/", http, std::nullopt, "has a host that isn't a plain name or IP address: `[::1`"},
        Case{"PortOutOfRange", "http://127.0.0.1:99999/", http, std::nullopt,
             "has a port that isn't a number from 1 to 65535: `99999`"},
        Case{"PortZero", "http://127.0.0.1:0/", http, std::nullopt, "has a port that isn't a number from 1 to 65535: `0`"},
        Case{"EmptyPort", "http://127.0.0.1:/", http, std::nullopt, "has a port that isn't a number from 1 to 65535: ``"},
        Case{"SignedPort", "http://h:+80/", http, std::nullopt, "has a port that isn't a number from 1 to 65535: `+80`"},
        Case{"HexPort", "http://1.2.3.4:0x50/", http, std::nullopt,
             "has a port that isn't a number from 1 to 65535: `0x50`"},
        Case{"EmptyHost", "http://:80/", http, std::nullopt, "has no host"},
        Case{"NoAuthority", "https:///path", http, std::nullopt, "has no host"},
        Case{"SpaceInPath", "http://127.0.0.1/a b", http, std::nullopt, "is not a URL"},
        Case{"WebSocketWhereHttpIsWanted", "wss://f.example/", http, std::nullopt, "is not an http(s):// URL"},
        Case{"HttpWhereWebSocketIsWanted", "https://f.example/", ws, std::nullopt, "isn't a ws:// or wss:// URL"},
        Case{"NoScheme", "127.0.0.1:8787", http, std::nullopt, "is not an http(s):// URL"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
