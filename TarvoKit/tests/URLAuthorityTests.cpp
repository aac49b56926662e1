#include <TarvoKit/Client/URLAuthority.h>

#include <gtest/gtest.h>

namespace {

struct AuthorityCase {
    const char* name;
    const char* address;
    std::optional<URLAuthority> authority;
};

class Authorities : public ::testing::TestWithParam<AuthorityCase> {};

TEST_P(Authorities, Read)
{
    EXPECT_EQ(URLAuthority::read(GetParam().address), GetParam().authority) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Authorities,
    ::testing::Values(
        AuthorityCase{"loopbackAddress", "http://127.0.0.1:4000/x", URLAuthority{"http", "127.0.0.1", true, 4000, "127.0.0.1:4000", true}},
        AuthorityCase{"loopbackNetwork", "ws://127.0.0.9", URLAuthority{"ws", "127.0.0.9", true, 80, "127.0.0.9", true}},
        AuthorityCase{"upperCase", "HTTP://LocalHost:9?x#y", URLAuthority{"http", "localhost", false, 9, "LocalHost:9", true}},
        AuthorityCase{"ipv6Loopback", "http://[::1]:9000", URLAuthority{"http", "::1", true, 9000, "[::1]:9000", true}},
        AuthorityCase{"ipv6InFull", "wss://[0:0:0:0:0:0:0:1]/", URLAuthority{"wss", "::1", true, 443, "[0:0:0:0:0:0:0:1]", true}},
        AuthorityCase{"ipv4MappedIsNoLoopback", "http://[::ffff:127.0.0.1]/",
                      URLAuthority{"http", "::ffff:127.0.0.1", true, 80, "[::ffff:127.0.0.1]", false}},
        AuthorityCase{"name", "https://Factory.Example.com/org", URLAuthority{"https", "factory.example.com", false, 443, "Factory.Example.com", false}},
        // A name that begins with an IPv4 address is a name, and keeps its port.
        AuthorityCase{"ipv4FollowedByLabels", "http://127.0.0.1.example.com:8999",
                      URLAuthority{"http", "127.0.0.1.example.com", false, 8999, "127.0.0.1.example.com:8999", false}},
        AuthorityCase{"localhostAsALabel", "http://localhost.evil.com", URLAuthority{"http", "localhost.evil.com", false, 80, "localhost.evil.com", false}},
        AuthorityCase{"otherScheme", "ftp://h", URLAuthority{"ftp", "h", false, 0, "h", false}},
        AuthorityCase{"userBeforeLoopback", "http://evil.com@127.0.0.1/", std::nullopt},
        AuthorityCase{"loopbackAsUser", "http://localhost@evil.com/", std::nullopt},
        AuthorityCase{"twoUsers", "http://a@b@127.0.0.1/", std::nullopt},
        AuthorityCase{"trailingDotAddress", "http://127.0.0.1./", std::nullopt},
        AuthorityCase{"trailingDotName", "http://localhost./", std::nullopt},
        AuthorityCase{"emptyLabel", "https://a..example/", std::nullopt},
        AuthorityCase{"percentEncoded", "http://%31%32%37.0.0.1/", std::nullopt},
        AuthorityCase{"nonAscii", "https://m\xC3\xBCnchen.example/", std::nullopt},
        AuthorityCase{"shortIPv4", "http://127.1/", std::nullopt},
        AuthorityCase{"hexIPv4", "http://0x7f.0.0.1/", std::nullopt},
        AuthorityCase{"oneNumberIPv4", "http://2130706433/", std::nullopt},
        AuthorityCase{"leadingZeroIPv4", "http://127.0.0.01/", std::nullopt},
        AuthorityCase{"ipv6Zone", "http://[fe80::1%25lo]/", std::nullopt},
        AuthorityCase{"ipv6WithoutBrackets", "http://::1/", std::nullopt},
        AuthorityCase{"unclosedBracket", "http://[::1/", std::nullopt},
        AuthorityCase{"portOutOfRange", "http://127.0.0.1:99999/", std::nullopt},
        AuthorityCase{"portZero", "http://127.0.0.1:0/", std::nullopt},
        AuthorityCase{"emptyPort", "http://127.0.0.1:/", std::nullopt},
        AuthorityCase{"signedPort", "http://h:+80/", std::nullopt},
        AuthorityCase{"emptyHost", "http://:80/", std::nullopt},
        AuthorityCase{"noAuthority", "https:///path", std::nullopt},
        AuthorityCase{"noScheme", "127.0.0.1:4000", std::nullopt},
        AuthorityCase{"badScheme", "1http://h/", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
