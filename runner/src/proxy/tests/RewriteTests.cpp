#include "proxy/Rewrite.h"

#include <gtest/gtest.h>

namespace {

using proxy::Headers;

proxy::Target target(std::uint16_t port = 3000, const char* base = "https://app.share.example.com") {
    auto made = proxy::Target::make(port, "https://app.share.example.com", std::nullopt, std::nullopt, std::string(base));
    return *made;
}

TEST(ProxyTarget, ReadsHostLocalDomainAndBase) {
    using O = std::optional<std::string>;
    struct Row {
        const char* name;
        O host, local_domain, base;
        const char* error;  // empty when the target reads
        const char* made_host;
        const char* made_domain;
        const char* made_base;
    };
    const Row rows[] = {
        {"defaults", {}, {}, {}, "", "localhost:3000", "localhost", "https://o.example"},
        {"host upper case is lowered", O("App.LOCAL:8080"), {}, {}, "", "app.local:8080", "localhost", "https://o.example"},
        {"host without port", O("app.test"), O("Test"), O("https://b.example"), "", "app.test", "test", "https://b.example"},
        {"host with a leading-zero port", O("app:00080"), {}, {}, "", "app:00080", "localhost", "https://o.example"},
        {"host ending in a colon", O("app:"), {}, {}, "Bad host.", "", "", ""},
        {"host with six port digits", O("app:123456"), {}, {}, "Bad host.", "", "", ""},
        {"host with a port over 65535", O("app:65536"), {}, {}, "Bad host.", "", "", ""},
        {"bracketed address", O("[::1]:3000"), {}, {}, "Bad host.", "", "", ""},
        {"local domain with a trailing dot", {}, O("localhost."), {}, "Bad local domain.", "", "", ""},
        {"local domain with an empty label", {}, O("a..b"), {}, "Bad local domain.", "", "", ""},
        {"local domain with a 64-byte label", {}, O(std::string(64, 'a')), {}, "Bad local domain.", "", "", ""},
        {"local domain is checked first", O("[x]"), O("-bad"), {}, "Bad local domain.", "", "", ""},
    };
    for (const auto& row : rows) {
        const auto made = proxy::Target::make(3000, "https://o.example", row.host, row.local_domain, row.base);
        if (*row.error) {
            ASSERT_FALSE(made.ok()) << row.name;
            EXPECT_EQ(made.error().message(), row.error) << row.name;
            continue;
        }
        ASSERT_TRUE(made.ok()) << row.name;
        EXPECT_EQ(made->host, row.made_host) << row.name;
        EXPECT_EQ(made->local_domain, row.made_domain) << row.name;
        EXPECT_EQ(made->base, row.made_base) << row.name;
        EXPECT_EQ(made->origin, "https://o.example") << row.name;
    }
}

TEST(ProxyTarget, HostNamesAndPorts) {
    const auto label = std::string(63, 'a');
    const auto name_253 = label + "." + label + "." + label + "." + std::string(61, 'b');
    EXPECT_EQ(name_253.size(), 253u);
    const std::pair<std::string, bool> names[] = {
        {name_253, true}, {name_253 + "b", false}, {"a-b.c", true}, {"-a", false}, {"a-", false},
        {"a_b", false},   {"", false},              {"a.", false},   {".a", false}, {"A.B9", true}};
    for (const auto& [name, valid] : names) EXPECT_EQ(proxy::valid_hostname(name), valid) << name;
    using P = std::optional<std::uint16_t>;
    const std::pair<const char*, P> ports[] = {{"00080", P(80)}, {"0", P(0)}, {"65535", P(65535)}, {"65536", {}},
                                               {"+80", {}},       {"", {}},    {" 80", {}},         {"000080", {}}};
    for (const auto& [text, port] : ports) EXPECT_EQ(proxy::valid_port(text), port) << text;
}

TEST(ProxyHeaders, RequestHeadersAreLocalAndKeepTheFactoryOut) {
    const auto t = target();
    struct Row {
        const char* name;
        Headers in;
        Headers kept;  // before the three headers every request ends with
    };
    const Row rows[] = {
        {"hop-by-hop and named by connection, any case",
         {{"Connection", "keep-alive, X-Drop"}, {"x-drop", "1"}, {"Keep-Alive", "5"}, {"X-Keep", "2"}},
         {{"x-keep", "2"}}},
        {"replaced headers go",
         {{"Host", "evil"}, {"Content-Length", "5"}, {"Accept-Encoding", "gzip"}, {"X-Tarvo-Share-Link", "x"}},
         {}},
        {"factory cookies go, others stay in order",
         {{"Cookie", "a=1; tarvo_session=s; ; __Host-tarvo_oauth=o;b=2; TARVO_SESSION=keep"}},
         {{"cookie", "a=1; b=2; TARVO_SESSION=keep"}}},
        {"a cookie header of factory cookies only disappears", {{"cookie", "tarvo_share=x; CF_Authorization=y"}}, {}},
        {"origin equal to the public one becomes local", {{"Origin", "https://app.share.example.com"}},
         {{"origin", "http://localhost:3000"}}},
        {"another origin stays", {{"origin", "https://elsewhere.example"}}, {{"origin", "https://elsewhere.example"}}},
        {"referer with a path becomes local", {{"Referer", "https://app.share.example.com/a?b=c"}},
         {{"referer", "http://localhost:3000/a?b=c"}}},
        {"referer equal to the origin", {{"referer", "https://app.share.example.com"}}, {{"referer", "http://localhost:3000"}}},
        {"referer continuing the host stays", {{"referer", "https://app.share.example.com.evil/x"}},
         {{"referer", "https://app.share.example.com.evil/x"}}},
    };
    for (const auto& row : rows) {
        auto expected = row.kept;
        expected.emplace_back("host", "localhost:3000");
        expected.emplace_back("accept-encoding", "identity");
        expected.emplace_back("x-tarvo-share-link", "https://app.share.example.com");
        EXPECT_EQ(proxy::request_headers(row.in, t), expected) << row.name;
    }
}

TEST(ProxyHeaders, ResponseHeadersKeepOrderAndRewriteLinksAndCookies) {
    const auto t = target();
    const Headers upstream = {
        {"Set-Cookie", "a=1; Domain=localhost; Path=/"},
        {"Connection", "X-Internal"},
        {"X-Internal", "secret"},
        {"Transfer-Encoding", "chunked"},
        {"Location", "http://localhost:3000/next"},
        {"Set-Cookie", "b=2"},
        {"Set-Cookie", "tarvo_session=forged; Path=/"},
        {"Set-Cookie", " __Host-tarvo_share =x"},
        {"X-Bytes", "a\xff"},
    };
    const Headers expected = {
        {"set-cookie", "a=1; Path=/"},
        {"location", "https://app.share.example.com/next"},
        {"set-cookie", "b=2"},
        {"x-bytes", "a\xEF\xBF\xBD"},
    };
    EXPECT_EQ(proxy::response_headers(upstream, t), expected);
}

TEST(ProxyLinks, RewriteLocationTable) {
    auto t = target();
    t.local_domain = "app.test";
    const std::pair<const char*, const char*> rows[] = {
        {"http://localhost:3000/a?b#c", "https://app.share.example.com/a?b#c"},
        {"HTTP://LOCALHOST:3000/A", "https://app.share.example.com/A"},
        {"http://127.0.0.1:3000", "https://app.share.example.com/"},
        {"//0.0.0.0:3000?q=1", "https://app.share.example.com/?q=1"},
        {"https://[::1]:3000#top", "https://app.share.example.com/#top"},
        {"http://app.test:3000/x", "https://app.share.example.com/x"},
        {"http://localhost:4000/a", "http://localhost:4000/a"},
        {"http://localhost/a", "http://localhost/a"},
        {"/relative", "/relative"},
        {"http://api.app.test:3000/v1", "https://app--api.share.example.com/v1"},
        {"http://a.b.app.test:3000/", "https://app--a--b.share.example.com/"},
        {"http://a--b.app.test:3000/", "http://a--b.app.test:3000/"},
        {"http://other.example:3000/", "http://other.example:3000/"},
        {"0; URL=http://localhost:3000/later", "0; URL=https://app.share.example.com/later"},
        {"5;url=/rel", "5;url=/rel"},
        {"http://localhost:3000/go?url=http://localhost:3000/x", "https://app.share.example.com/go?url=http://localhost:3000/x"},
        {"url=", "url="},
    };
    for (const auto& [value, rewritten] : rows) EXPECT_EQ(proxy::rewrite_location(value, t), rewritten) << value;
}

TEST(ProxyLinks, ShareOriginKeepsTheFirstLabelWithinItsLength) {
    const auto long_label = std::string(58, 'x');
    const auto too_long = std::string(59, 'x');
    using O = std::optional<std::string>;
    struct Row {
        const char* base;
        std::vector<std::string_view> labels;
        O origin;
    };
    const Row rows[] = {
        {"https://app.share.example.com", {"api"}, O("https://app--api.share.example.com")},
        {"https://app.share.example.com", {"a", "b"}, O("https://app--a--b.share.example.com")},
        {"https://app.share.example.com", {long_label}, O(std::string("https://app--").append(long_label).append(".share.example.com"))},
        {"https://app.share.example.com", {too_long}, std::nullopt},
        {"https://nodot", {"a"}, std::nullopt},
        {"no-scheme.example", {"a"}, std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(proxy::share_origin(row.base, row.labels), row.origin) << row.base;
}

TEST(ProxyCookies, OnlyDomainAttributesAreStripped) {
    const std::pair<const char*, const char*> rows[] = {
        {"a=1; Domain=localhost; Path=/", "a=1; Path=/"},
        {"a=1;domain=.x;  Secure", "a=1;  Secure"},
        {"a=1; DOMAIN = x", "a=1"},
        {"domainpref=1; Path=/", "domainpref=1; Path=/"},
        {"a=1; domainx=2", "a=1; domainx=2"},
        {"a=1", "a=1"},
        {"", ""},
    };
    for (const auto& [value, stripped] : rows) EXPECT_EQ(proxy::strip_cookie_domain(value), stripped) << value;
}

TEST(ProxyCookies, FactoryCookiesAreRecognisedExactly) {
    const std::pair<const char*, bool> rows[] = {{"tarvo_session=x; Path=/", true}, {" CF_Authorization = y", true},
                                                 {"__Host-tarvo_oauth", true},      {"Tarvo_Session=x", false},
                                                 {"tarvo_sessions=x", false},       {"", false}};
    for (const auto& [value, factory] : rows) EXPECT_EQ(proxy::sets_factory_cookie(value), factory) << value;
}

}  // namespace
