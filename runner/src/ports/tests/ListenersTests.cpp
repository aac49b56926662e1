#include "ports/Listeners.h"
#include "ports/Watch.h"

#include <bit>
#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using ports::Listener;

const auto kListenerSession = *wire::Uuid::parse("11111111-1111-4111-8111-111111111111");

TEST(Addresses, ScopeTable) {
    using S = ports::Scope;
    const std::pair<const char*, S> rows[] = {{"::1", S::loopback},      {"localhost", S::loopback},
                                              {"127.0.0.53", S::loopback}, {"::ffff:127.0.0.1", S::loopback},
                                              {"*", S::every},           {"::", S::every},
                                              {"0.0.0.0", S::every},     {"192.168.1.5", S::single},
                                              {"", S::single},           {"fe80::1", S::single}};
    for (const auto& [bind, scope] : rows) EXPECT_EQ(ports::scope(bind), scope) << bind;
}

// The kernel prints each 32-bit word of an address as this machine holds it; the rows below are a
// little-endian machine's.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

TEST(TcpTables, ListeningRowsOfBothFamilies) {
    if (!kLittleEndian) GTEST_SKIP() << "the rows are written in little-endian order";
    using ports::Socket;
    const std::string header =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const std::string tail = " 00000000:00000000 00:00000000 00000000  1000        0 ";
    const auto row = [&](std::string_view local, std::string_view state, std::string_view inode) {
        return fmt::format("   0: {} 00000000:0000 {}{}{} 1 0000000000000000 100 0 0 10 0\n", local, state, tail, inode);
    };
    struct Case {
        std::string label;
        std::string text;
        std::vector<Socket> sockets;
    };
    const std::vector<Case> cases = {
        {"loopback IPv4 with a hex port", header + row("0100007F:0BB8", "0A", "41870"), {{"127.0.0.1", 3000, 41870}}},
        {"every IPv4 address", row("00000000:1F90", "0A", "7"), {{"0.0.0.0", 8080, 7}}},
        {"a single IPv4 address", row("0501A8C0:FFFF", "0A", "8"), {{"192.168.1.5", 65535, 8}}},
        {"every IPv6 address", row("00000000000000000000000000000000:1435", "0A", "9"), {{"::", 5173, 9}}},
        {"loopback IPv6", row("00000000000000000000000001000000:0050", "0A", "10"), {{"::1", 80, 10}}},
        {"IPv4 mapped into IPv6", row("0000000000000000FFFF00000100007F:0BB9", "0A", "11"), {{"::ffff:127.0.0.1", 3001, 11}}},
        {"link-local IPv6", row("000080FE000000000000000001000000:0BBA", "0A", "12"), {{"fe80::1", 3002, 12}}},
        {"a connection is not listening", row("0100007F:0BB8", "01", "13"), {}},
        {"a closing socket is not listening", row("0100007F:0BB8", "06", "14"), {}},
        {"an address of another length", row("0100007F00:0BB8", "0A", "15"), {}},
        {"an address that is not hex", row("0100007G:0BB8", "0A", "16"), {}},
        {"a port that is not four digits", row("0100007F:10BB8", "0A", "17"), {}},
        {"no port", row("0100007F", "0A", "18"), {}},
        {"an inode that is not a number", row("0100007F:0BB8", "0A", "x"), {}},
        {"a cut row", "   0: 0100007F:0BB8 00000000:0000 0A 00000000:00000000\n", {}},
        {"rows in order, carriage returns dropped",
         row("0100007F:0BB8", "0A", "1") + "\r\n" + row("00000000:0016", "0A", "2") + "garbage\n",
         {{"127.0.0.1", 3000, 1}, {"0.0.0.0", 22, 2}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ports::parse_tcp_table(c.text), c.sockets) << c.label;
}

TEST(TcpTables, ReadingStopsPastTheListeningRows) {
    const std::string header = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const std::string listening = "   0: 0100007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 0 41870 1\n";
    const std::string connected = "   1: 0100007F:0BB8 0100007F:D431 01 00000000:00000000 00:00000000 00000000  1000 0 41871 1\n";
    struct Case {
        std::string label;
        std::string text;
        bool past;
    };
    const std::vector<Case> cases = {
        {"nothing yet", "", false},
        {"the heading alone", header, false},
        {"listening rows", header + listening + listening, false},
        {"a connection after them", header + listening + connected, true},
        {"a connection not yet whole", header + listening + connected.substr(0, 40), false},
        {"a connection whose line is not ended", header + connected.substr(0, connected.size() - 1), false},
        {"a connection as the first row", header + connected, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ports::past_listening(c.text), c.past) << c.label;
}

TEST(TcpTables, SocketInodesOfDescriptorLinks) {
    using I = std::optional<std::uint64_t>;
    const std::pair<const char*, I> rows[] = {
        {"socket:[41870]", 41870},  {"socket:[18446744073709551615]", I(18446744073709551615ull)},
        {"socket:[]", {}},          {"socket:[12x]", {}},
        {"socket:[-1]", {}},        {"socket:[18446744073709551616]", {}},
        {"pipe:[41870]", {}},       {"/dev/null", {}},
        {"socket:[5", {}},          {"", {}},
    };
    for (const auto& [link, inode] : rows) EXPECT_EQ(ports::socket_inode(link), inode) << link;
}

TEST(TcpTables, SocketsJoinTheProcessesHoldingThem) {
    const std::vector<ports::Socket> sockets = {{"127.0.0.1", 3000, 1}, {"::", 3000, 2}, {"0.0.0.0", 4000, 3}};
    const std::vector<ports::Holder> holders = {
        {20, "node", {2, 1, 1}},  // a listening socket held twice (a duplicated descriptor) counts once
        {10, "node", {1, 99}},    // a forked worker holds its parent's socket too
        {30, "sh", {}},
    };
    const std::vector<Listener> expected = {
        {3000, "127.0.0.1", 10, "node"}, {3000, "127.0.0.1", 20, "node"}, {3000, "::", 20, "node"}};
    EXPECT_EQ(ports::held_by(sockets, holders), expected);
    EXPECT_TRUE(ports::held_by(sockets, {}).empty());
    EXPECT_TRUE(ports::held_by({}, holders).empty());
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
