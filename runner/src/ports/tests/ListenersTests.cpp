#include "ports/Listeners.h"
#include "ports/Watch.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

using ports::Listener;

const auto kListenerSession = *wire::Uuid::parse("11111111-1111-4111-8111-111111111111");

TEST(Addresses, SplitTable) {
    using R = std::optional<std::pair<std::string, std::uint16_t>>;
    const std::pair<const char*, R> rows[] = {
        {"*:3000", R({"*", 3000})},
        {"[::1]:5173", R({"::1", 5173})},
        {"[fe80::1%lo0]:8080", R({"fe80::1", 8080})},
        {"[fe80::1]%lo:8080", R({"fe80::1", 8080})},
        {"127.0.0.1:+80", R({"127.0.0.1", 80})},
        {"0.0.0.0:65535", R({"0.0.0.0", 65535})},
        {"0.0.0.0:65536", {}},
        {"*:*", {}},
        {"host", {}},
        {":80", {}},
        {"[]:80", {}},
        {"a:", {}},
        {"a:+", {}},
    };
    for (const auto& [text, expected] : rows) EXPECT_EQ(ports::split_addr(text), expected) << text;
}

TEST(Addresses, ScopeTable) {
    using S = ports::Scope;
    const std::pair<const char*, S> rows[] = {{"::1", S::loopback},      {"localhost", S::loopback},
                                              {"127.0.0.53", S::loopback}, {"::ffff:127.0.0.1", S::loopback},
                                              {"*", S::every},           {"::", S::every},
                                              {"0.0.0.0", S::every},     {"192.168.1.5", S::single},
                                              {"", S::single},           {"fe80::1", S::single}};
    for (const auto& [bind, scope] : rows) EXPECT_EQ(ports::scope(bind), scope) << bind;
}

TEST(Listings, SsLines) {
    const auto listed = ports::parse_ss(
        "State Recv-Q Send-Q Local Address:Port Peer Address:Port Process\n"
        "LISTEN 0 511 127.0.0.1:3000 0.0.0.0:* users:((\"node\",pid=10,fd=20),(\"node\",pid=11,fd=20))\r\n"
        "LISTEN 0 128 [::]:5173 [::]:* users:((\"vite\",pid=12,fd=3))\n"
        "LISTEN 0 128 0.0.0.0:22 0.0.0.0:*\n"
        "LISTEN 0 128 *:9000 *:* users:((\"bad\",fd=3),(\"noquote),(\"big\",pid=99999999999,fd=1))\n"
        "garbage line\n");
    const std::vector<Listener> expected = {
        {3000, "127.0.0.1", 10, "node"}, {3000, "127.0.0.1", 11, "node"}, {5173, "::", 12, "vite"}};
    EXPECT_EQ(listed, expected);
}

TEST(Listings, LsofFields) {
    const auto listed = ports::parse_lsof("n*:7000\np123\ncnode\nf20\nn*:3000\nf21\nn[::1]:3000\nnbad\npx\nn*:4000\n");
    const std::vector<Listener> expected = {
        {7000, "*", 0, ""}, {3000, "*", 123, "node"}, {3000, "::1", 123, "node"}, {4000, "*", 0, ""}};
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(ports::dedupe(listed, 1), (std::vector<Listener>{{3000, "*", 123, "node"}, {4000, "*", 0, ""}, {7000, "*", 0, ""}}));
    const auto cwds = ports::parse_lsof_cwd("p10\nfcwd\nn/home/a\np11\nn/x\nn/y\r\nq\n");
    EXPECT_EQ(cwds, (std::map<std::uint32_t, std::string>{{10, "/home/a"}, {11, "/y"}}));
}

TEST(Listings, DedupeKeepsWhatSessionsStarted) {
    const std::vector<Listener> listeners = {
        {80, "*", 5, "nginx"},           {1023, "*", 5, "x"},          {1024, "*", 5, "x"},
        {3000, "127.0.0.1", 6, "node"},  {3000, "::", 6, "node"},      {3000, "192.168.1.2", 6, "node"},
        {3001, "10.0.0.1", 7, "a"},      {3001, "10.0.0.2", 7, "a"},   {4000, "*", 8, "tmux: server"},
        {4001, "*", 9, "rapportd"},      {4002, "*", 10, "tarvo-runner"}, {4003, "*", 42, "me"},
        {4004, "*", 11, "ControlCenter"}, {2000, "*", 12, "z"},       {2000, "*", 3, "y"},
    };
    const std::vector<Listener> expected = {{1024, "*", 5, "x"},      {2000, "*", 3, "y"},  {2000, "*", 12, "z"},
                                            {3000, "::", 6, "node"},  {3001, "10.0.0.1", 7, "a"}};
    EXPECT_EQ(ports::dedupe(listeners, 42), expected);
}

ports::Tailscale tailnet(std::vector<ports::Served> served = {}) {
    ports::Tailscale state;
    state.dns_name = "box.tail.ts.net";
    state.addresses = {"100.64.0.1", "fd7a::1"};
    state.connected = true;
    state.served = std::move(served);
    return state;
}

TEST(PortReports, BuildTiesSessionsAndUrls) {
    const ports::Parents parents{{501, 500}, {500, 1}, {601, 1}};
    const ports::SessionPids sessions{{500, kListenerSession}};
    const std::map<std::uint32_t, std::string> cwds{{501, "/work/app"}};
    const std::vector<ports::Served> served = {
        {"/api", "https://box.tail.ts.net/api", 3001, 443, true}, {"/", "https://box.tail.ts.net/", 3001, 443, true}};
    const std::vector<Listener> listeners = {
        {3000, "0.0.0.0", 601, "srv"}, {3001, "127.0.0.1", 501, "node"}, {3002, "100.64.0.1", 601, "srv"},
        {3003, "127.0.0.1", 601, "srv"}, {50000, "127.0.0.1", 501, "node"}, {50001, "127.0.0.1", 601, "srv"}};
    const auto report = ports::build(listeners, parents, cwds, sessions, tailnet(served));
    ASSERT_TRUE(report.tailnet);
    EXPECT_EQ(report.tailnet->dnsName, "box.tail.ts.net");
    using O = std::optional<std::string>;
    const std::vector<ports::Port> expected = {
        {3000, "0.0.0.0", 601, "srv", {}, {}, false, O("http://box.tail.ts.net:3000")},
        {3001, "127.0.0.1", 501, "node", O("/work/app"), kListenerSession.text(), true, O("https://box.tail.ts.net/")},
        {3002, "100.64.0.1", 601, "srv", {}, {}, false, O("http://box.tail.ts.net:3002")},
        {3003, "127.0.0.1", 601, "srv", {}, {}, false, {}},
        {50000, "127.0.0.1", 501, "node", O("/work/app"), kListenerSession.text(), false, {}},
    };
    EXPECT_EQ(report.ports, expected);

    auto offline = tailnet(served);
    offline.connected = false;
    const auto without = ports::build(listeners, parents, cwds, sessions, offline);
    EXPECT_FALSE(without.tailnet);
    for (const auto& port : without.ports) EXPECT_FALSE(port.url) << port.port;
}

TEST(PortReports, StopAtTheLimit) {
    std::vector<Listener> many;
    for (std::uint16_t port = 2000; port < 2600; ++port) many.push_back({port, "*", 7, "x"});
    EXPECT_EQ(ports::build(many, {}, {}, {}, std::nullopt).ports.size(), ports::report_limit);
}

TEST(PortReports, ProxyHostReadsTheLatestReport) {
    boost::asio::io_context io;
    ports::Watch watch(io.get_executor());
    EXPECT_EQ(watch.proxy_host(3000).error().message(), "Nothing is listening on port 3000 on this machine right now.");
    ports::Report report;
    const auto port = [](std::uint16_t number, const char* bind, std::optional<wire::Uuid> session) {
        const auto session_id = session ? std::optional(session->text()) : std::nullopt;
        return ports::Port{number, bind, 1, "p", std::nullopt, session_id, false, std::nullopt};
    };
    report.ports = {port(3000, "192.168.1.5", kListenerSession), port(3001, "::", kListenerSession), port(3002, "*", kListenerSession),
                    port(3003, "::1", kListenerSession),         port(3004, "127.0.0.1", kListenerSession), port(3005, "*", std::nullopt)};
    watch.store(report);
    struct Row {
        std::uint16_t port;
        const char* host;
        const char* error;
    };
    const Row rows[] = {
        {3000, "", "Port 3000 is bound to 192.168.1.5 only, so it can't be shared."},
        {3001, "[::1]", ""},
        {3002, "127.0.0.1", ""},
        {3003, "[::1]", ""},
        {3004, "127.0.0.1", ""},
        {3005, "", "Port 3005 doesn't belong to a session on this machine, so it can't be shared."},
        {3006, "", "Nothing is listening on port 3006 on this machine right now."},
    };
    for (const auto& row : rows) {
        const auto host = watch.proxy_host(row.port);
        EXPECT_EQ(host ? *host : host.error().message(), *row.error ? row.error : row.host) << row.port;
    }
}

}  // namespace
